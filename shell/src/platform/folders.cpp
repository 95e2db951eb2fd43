#include "platform/folders.h"

#include <cstdlib>
#include <system_error>

namespace quillory::platform {

Result<std::filesystem::path> executable_folder() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail(error.message());
  return exe.parent_path();
}

Result<std::filesystem::path> app_config_folder(const std::string& identifier) {
  // XDG: an unset, empty or relative XDG_CONFIG_HOME means ~/.config.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / identifier;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return fail("The configuration folder is unknown: HOME is not set");
  return std::filesystem::path(home) / ".config" / identifier;
}

}  // namespace quillory::platform
