#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "base/utf8.h"
#include "platform/file_handle.h"
#include "windows/error_text.h"

namespace quillory::platform {
namespace {

FileHandle adopt(HANDLE handle) { return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

bool is_folder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

constexpr DWORD kTurnWaitMs = 2000;

// One writer at a time per file, across processes, from the opening of its
// temporary file to the rename: a named mutex, which goes with its holder, even
// a killed one. A holder that never lets go fails the wait.
class WriteTurn {
 public:
  static Result<WriteTurn> take(const std::filesystem::path& path) {
    FileHandle mutex(CreateMutexW(nullptr, FALSE, turn_name(path).c_str()));
    if (!mutex.valid()) return last_error_failure();
    switch (WaitForSingleObject(mutex.get(), kTurnWaitMs)) {
      case WAIT_OBJECT_0:
      case WAIT_ABANDONED:  // a killed writer; its temporary file is taken over
        return WriteTurn(std::move(mutex));
      case WAIT_TIMEOUT: return fail(system_error_text(WAIT_TIMEOUT));
      default: return last_error_failure();
    }
  }
  WriteTurn(WriteTurn&&) noexcept = default;
  WriteTurn& operator=(WriteTurn&&) = delete;
  ~WriteTurn() {
    if (mutex_.valid()) ReleaseMutex(mutex_.get());
  }

 private:
  explicit WriteTurn(FileHandle mutex) : mutex_(std::move(mutex)) {}

  // Named after the file's full path, without letter case (as the file system
  // compares it) and hashed, since a name holds no backslash and is short.
  static std::wstring turn_name(const std::filesystem::path& path) {
    std::error_code unresolved;
    std::wstring full = std::filesystem::absolute(path, unresolved).wstring();
    CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (wchar_t c : full) hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    wchar_t digits[17];
    swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return std::wstring(L"Local\\quillory-write-") + digits;
  }

  FileHandle mutex_;
};

// The one temporary file beside the path, empty and opened for this writer
// alone. A write that was killed half-way left at most this file, which the
// next write takes over; its handle may outlive the killed writer's turn for a
// moment, so a sharing violation is waited out.
Result<std::pair<std::filesystem::path, FileHandle>> open_partial(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += L".partial";
  const ULONGLONG deadline = GetTickCount64() + kTurnWaitMs;
  for (;;) {
    FileHandle file =
        adopt(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) return std::pair{std::move(temp), std::move(file)};
    if (GetLastError() != ERROR_SHARING_VIOLATION || GetTickCount64() >= deadline) return last_error_failure();
    Sleep(5);
  }
}

}  // namespace

Status create_folders(const std::filesystem::path& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr)) return success();
  DWORD error = GetLastError();
  if (error == ERROR_PATH_NOT_FOUND && folder.has_relative_path()) {
    if (auto parent = create_folders(folder.parent_path()); !parent.ok()) return parent;
    if (CreateDirectoryW(folder.c_str(), nullptr)) return success();
    error = GetLastError();
  }
  // Something already there is fine only when it is a folder.
  if (error == ERROR_ALREADY_EXISTS && is_folder(folder)) return success();
  return fail(system_error_text(error));
}

bool path_exists(const std::filesystem::path& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
  FileHandle file =
      adopt(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return last_error_failure();
  std::string text;
  char buffer[8192];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) return last_error_failure();
    if (n == 0) break;
    text.append(buffer, n);
  }
  if (!is_valid_utf8(text)) return fail(kInvalidUtf8);
  return text;
}

Status replace_file(const std::filesystem::path& path, const std::string& bytes) {
  auto turn = WriteTurn::take(path);
  if (!turn.ok()) return turn.failure();
  auto sibling = open_partial(path);
  if (!sibling.ok()) return sibling.failure();
  auto [temp, file] = std::move(sibling).value();

  auto abandon = [&temp](DWORD error) {
    DeleteFileW(temp.c_str());
    return fail(system_error_text(error));
  };
  std::string_view left = bytes;
  while (!left.empty()) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left.size(), 1 << 20));
    if (!WriteFile(file.get(), left.data(), chunk, &n, nullptr)) {
      const DWORD error = GetLastError();
      file.reset();
      return abandon(error);
    }
    left.remove_prefix(n);
  }
  if (!FlushFileBuffers(file.get())) {
    const DWORD error = GetLastError();
    file.reset();
    return abandon(error);
  }
  if (!CloseHandle(file.release())) return abandon(GetLastError());
  if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return abandon(GetLastError());
  }
  return success();
}

Status remove_file(const std::filesystem::path& path) {
  if (DeleteFileW(path.c_str())) return success();
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return success();
  return fail(system_error_text(error));
}

}  // namespace quillory::platform
