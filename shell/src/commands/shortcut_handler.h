#pragma once
#include "commands/native_state.h"
#include "framework/app.h"
#include "framework/shortcut.h"

namespace quillory {

// A press captures the selection by hand and shows the assistant beside it; a
// release does nothing. Which shortcut it was does not matter: there is one.
void handle_shortcut_event(fw::App& app, NativeState& state, const fw::Shortcut& shortcut, fw::ShortcutState pressed);

}  // namespace quillory
