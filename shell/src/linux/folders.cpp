/*
 * Finds the running executable's path and the user's configuration folder on Linux.
 */
#include "platform/folders.h"

#include <cstdlib>
#include <system_error>

namespace quillory::platform {

Result<std::filesystem::path> executable_path() {
  std::error_code error;
  // The /proc/self/exe link names the binary this process is running.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail(error.message());
  return exe;
}

Result<std::filesystem::path> config_home() {
  // XDG: an unset, empty or relative XDG_CONFIG_HOME means ~/.config.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Example: XDG_CONFIG_HOME="cfg" is relative, so the result is $HOME/.config.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg);
  const char* home = std::getenv("HOME");
  // An empty HOME is treated as unset.
  if (!home || !*home) return fail("The configuration folder is unknown: HOME is not set");
  return std::filesystem::path(home) / ".config";
}

}  // namespace quillory::platform
