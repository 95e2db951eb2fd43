#pragma once
#include "base/result.h"
#include "commands/native_state.h"
#include "framework/app.h"

namespace quillory {

// Run once at start: the settings file into the state, then the tray icon.
Status setup_app(fw::App& app, NativeState& state);

}  // namespace quillory
