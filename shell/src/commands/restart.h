#pragma once
#include "base/result.h"
#include "commands/native_state.h"
#include "framework/app.h"

namespace quillory {

// Starts the program anew and ends this process. When the new process cannot
// start, this one goes on; a shortcut whose keys it could not take back is
// forgotten, so that the next set_shortcut registers it afresh.
Status restart_app(fw::App& app, NativeState& state);

}  // namespace quillory
