#pragma once
// Showing and hiding the assistant window; it never takes the keyboard focus.
#include "base/result.h"
#include "commands/native_state.h"
#include "framework/app.h"

namespace quillory {

// Moves the window to its place for the current capture and settings, then shows it.
// Without a window "assistant" it succeeds and does nothing.
Status place_and_show_assistant(fw::App& app, NativeState& state);

Status hide_assistant(fw::App& app);

}  // namespace quillory
