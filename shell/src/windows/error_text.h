#pragma once
#include <string>

#include "base/result.h"

namespace quillory::platform {

// The system's description of a Windows error code (or of an HRESULT), else its number.
std::string system_error_text(unsigned long code);

// The calling thread's last error, as its description.
Failure last_error_failure();

}  // namespace quillory::platform
