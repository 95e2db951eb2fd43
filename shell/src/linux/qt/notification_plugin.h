#pragma once
// "plugin:notification|…": freedesktop notifications on the session bus.
#include <memory>

#include "framework/plugin.h"

namespace quillory::fw {

std::unique_ptr<Plugin> notification_plugin();

}  // namespace quillory::fw
