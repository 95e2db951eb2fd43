#pragma once
#include "commands/native_state.h"
#include "framework/app.h"
#include "framework/window.h"

namespace quillory {

// The close rules: the assistant window only ever hides; the main window hides
// while "background" is true and is destroyed otherwise, and while no tray icon
// is shown its close ends the program.
void handle_window_event(fw::App& app, NativeState& state, fw::Window& window, fw::WindowEvent& event);

}  // namespace quillory
