#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "base/result.h"

namespace quillory::platform {

// Runs the work on a new named thread with the given stack and waits for it.
// Fails only when the thread cannot be started.
Status run_on_thread(const std::string& name, std::size_t stack_bytes, const std::function<void()>& work);

// Runs the work on a new named thread that nobody joins; it ends with the work.
// Fails only when the thread cannot be started (the work is then dropped unrun).
Status start_detached_thread(const std::string& name, std::size_t stack_bytes, std::function<void()> work);

}  // namespace quillory::platform
