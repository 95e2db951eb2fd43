#pragma once
// The framework services the program adds, in the order it adds them.
#include <functional>
#include <memory>

#include "framework/plugin.h"
#include "framework/shortcut.h"

namespace quillory::fw {

std::unique_ptr<Plugin> opener_plugin();
std::unique_ptr<Plugin> notification_plugin();
std::unique_ptr<Plugin> autostart_plugin();
using ShortcutHandler = std::function<void(App&, const Shortcut&, ShortcutState)>;
// Hands every press and release of a registered shortcut to the one handler.
std::unique_ptr<Plugin> global_shortcut_plugin(ShortcutHandler handler);

}  // namespace quillory::fw
