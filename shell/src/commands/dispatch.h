#pragma once
#include <map>
#include <string>
#include <vector>

#include "commands/native_state.h"
#include "framework/app.h"
#include "framework/command.h"

namespace quillory {

// The program's handler for every call that is not a plugin's: false for a name
// outside the command table, which the framework then refuses.
bool dispatch_command(fw::App& app, NativeState& state, fw::Call& call);

// Each command of the table with the argument keys it reads, in decoding order.
std::map<std::string, std::vector<std::string>> command_argument_keys();

}  // namespace quillory
