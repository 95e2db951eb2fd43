#pragma once
// The global shortcut service, as a plugin the program adds.
#include <functional>
#include <memory>

#include "framework/plugin.h"
#include "framework/shortcut.h"

namespace quillory::fw {

using ShortcutHandler = std::function<void(App&, const Shortcut&, ShortcutState)>;
// Hands every press and release of a registered shortcut to the one handler.
std::unique_ptr<Plugin> global_shortcut_plugin(ShortcutHandler handler);

}  // namespace quillory::fw
