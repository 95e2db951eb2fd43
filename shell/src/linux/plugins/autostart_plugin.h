#pragma once
// "plugin:autostart|…": launch at login through an XDG autostart entry.
#include <memory>

#include "framework/plugin.h"

namespace quillory::fw {

std::unique_ptr<Plugin> autostart_plugin();

}  // namespace quillory::fw
