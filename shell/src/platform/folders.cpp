/*
 * Builds folder paths from the executable path and the configuration home, passing their failures
 * through unchanged.
 */
#include "platform/folders.h"

namespace quillory::platform {

Result<std::filesystem::path> executable_folder() {
  auto exe = executable_path();
  if (!exe.ok()) return exe.failure();
  return exe.value().parent_path();
}

Result<std::filesystem::path> app_config_folder(const std::string& identifier) {
  auto home = config_home();
  if (!home.ok()) return home.failure();
  // The u8string makes the identifier's bytes read as UTF-8 rather than in the narrow native
  // encoding.
  return home.value() / std::filesystem::path(std::u8string(identifier.begin(), identifier.end()));  // UTF-8
}

}  // namespace quillory::platform
