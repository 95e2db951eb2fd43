#pragma once
#include <string>
#include <vector>

#include "base/result.h"

namespace quillory::platform {

// Starts the program (found on PATH unless it names a path) with the arguments,
// no shell between, in a session of its own and not as a child of ours: nothing
// is left to wait for. Standard input and output go to the null device. Fails at
// once, with the system's reason, when the program cannot be executed.
Status start_detached(const std::vector<std::string>& command);

}  // namespace quillory::platform
