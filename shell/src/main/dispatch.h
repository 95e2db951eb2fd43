#pragma once
#include "framework/app.h"
#include "framework/command.h"
#include "main/native_state.h"

namespace quillory {

// The program's handler for every call that is not a plugin's: false for a name
// outside the command table, which the framework then refuses.
bool dispatch_command(fw::App& app, NativeState& state, fw::Call& call);

}  // namespace quillory
