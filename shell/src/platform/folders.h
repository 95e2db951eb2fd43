#pragma once
#include <filesystem>
#include <string>

#include "framework/result.h"

namespace quillory::platform {

// The folder that holds the running executable.
Result<std::filesystem::path> executable_folder();

// The user's configuration home (XDG), joined with the application identifier.
Result<std::filesystem::path> app_config_folder(const std::string& identifier);

}  // namespace quillory::platform
