#pragma once
// This test program started again as a second process of a test: with more
// environment variables, which a test file reads before the tests run to take
// up its part (and then ends the process with its exit code).
#include <windows.h>

#include <map>
#include <string>

#include "platform/file_handle.h"

namespace quillory::testing {

struct SelfProcess {
  platform::FileHandle process;
  platform::FileHandle thread;
};

// Starts it suspended (ResumeThread lets it run), with these variables added
// to this process's environment; invalid handles when it could not start.
// The start-up information is the default one unless given.
SelfProcess start_self(const std::map<std::string, std::string>& variables, BOOL inherit_handles = FALSE,
                       STARTUPINFOW* startup = nullptr);

// A variable of this process's environment, as UTF-8; empty when it is not set.
std::string environment_variable(const std::string& name);

// Its exit code, or -1 when it did not end within the time.
long wait_for_exit(const SelfProcess& self, DWORD ms = 120'000);

}  // namespace quillory::testing
