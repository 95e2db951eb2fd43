/*
 * Finds the running program's own file and the user's roaming application-data folder, both as
 * filesystem paths. Each lookup returns the system's failure text instead when it fails.
 */
#include "platform/folders.h"

#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "windows/error_text.h"

namespace quillory::platform {
namespace {

// Deleter so that the shell-allocated folder text is released with CoTaskMemFree.
struct FreeTaskMemory {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

}  // namespace

Result<std::filesystem::path> executable_path() {
  std::wstring file(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    if (length == 0) return last_error_failure();
    // When the name is truncated, the result equals the buffer size, so only a shorter result is
    // complete; a 260-character buffer grows to 520, then 1040.
    if (length < file.size()) {
      file.resize(length);
      return std::filesystem::path(file);
    }
    file.resize(file.size() * 2);  // cut short: try a longer buffer
  }
}

Result<std::filesystem::path> config_home() {
  wchar_t* found = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &found);
  std::unique_ptr<wchar_t, FreeTaskMemory> folder(found);  // freed on failure too
  if (FAILED(result)) {
    return fail("The configuration folder is unknown: " + system_error_text(static_cast<unsigned long>(result)));
  }
  return std::filesystem::path(folder.get());
}

}  // namespace quillory::platform
