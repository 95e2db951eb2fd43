#pragma once
#include <filesystem>
#include <string>

#include "base/result.h"

namespace quillory::platform {

// The running executable itself, and the folder that holds it.
Result<std::filesystem::path> executable_path();
Result<std::filesystem::path> executable_folder();

// The user's configuration home (the roaming application-data folder on Windows,
// the XDG configuration home elsewhere), and that home joined with the
// application identifier.
Result<std::filesystem::path> config_home();
Result<std::filesystem::path> app_config_folder(const std::string& identifier);

}  // namespace quillory::platform
