#pragma once
// XDG desktop entries that the framework writes.
#include <filesystem>
#include <string>

namespace quillory::fw {

// The autostart entry that starts the executable with no arguments at login.
std::string autostart_entry(const std::string& name, const std::filesystem::path& executable);

}  // namespace quillory::fw
