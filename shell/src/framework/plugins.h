#pragma once
// The framework services the program adds, in the order it adds them.
#include <memory>

#include "framework/plugin.h"

namespace quillory::fw {

std::unique_ptr<Plugin> opener_plugin();
std::unique_ptr<Plugin> notification_plugin();
std::unique_ptr<Plugin> autostart_plugin();
std::unique_ptr<Plugin> global_shortcut_plugin();

}  // namespace quillory::fw
