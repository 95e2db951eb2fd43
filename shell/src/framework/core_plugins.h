#pragma once
// The framework's own services beside events: application facts and windows.
#include <memory>

#include "framework/plugin.h"

namespace quillory::fw {

// "plugin:app|version", "name" and "identifier".
std::unique_ptr<Plugin> app_plugin();
// "plugin:window|title" of the calling window, or of the window named by "label".
std::unique_ptr<Plugin> window_plugin();

}  // namespace quillory::fw
