#pragma once
// "plugin:opener|open_url": URLs opened in the default browser (BROWSER, or xdg-open).
#include <memory>

#include "framework/plugin.h"

namespace quillory::fw {

std::unique_ptr<Plugin> opener_plugin();

}  // namespace quillory::fw
