#include "platform/files.h"

#include <windows.h>

#include <algorithm>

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

// The path by which the system knows the file open on this handle, symbolic
// links followed.
Result<std::filesystem::path> final_path(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return last_error_failure();
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    path.resize(length);
  }
}

bool is_symbolic_link(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return found.dwReserved0 == IO_REPARSE_TAG_SYMLINK;  // the tag of a reparse point
}

// The file that a path stands for: itself, or the final target when it is a
// symbolic link, which the rename would replace. Links in the folders above
// are the system's to follow. The target is asked of a handle that may read
// attributes alone, so it sees no access; a link whose target is missing
// fails, and is kept.
Result<std::filesystem::path> final_target(const std::filesystem::path& path) {
  if (!is_symbolic_link(path)) return path;
  FileHandle file =
      adopt(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.valid()) return last_error_failure();
  return final_path(file.get());
}

constexpr DWORD kTurnWaitMs = 2000;

// Tries again every 5 ms while the attempt fails with `passing` (a holder that
// will let go), until the deadline; the attempt's last error, or none.
template <class Attempt>
DWORD retry_while(DWORD passing, ULONGLONG deadline, Attempt attempt) {
  for (;;) {
    if (attempt()) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    if (error != passing || GetTickCount64() >= deadline) return error;
    Sleep(5);
  }
}

// One writer at a time per file, across processes and the user's sessions,
// from the opening of its temporary file to the rename: an exclusive lock on a
// lock file beside it, where the user's own permissions guard it. The lock
// goes with its holder, even a killed one; the settings file itself is never
// locked. A holder that never lets go fails the wait.
class WriteTurn {
 public:
  static Result<WriteTurn> take(const std::filesystem::path& path) {
    std::filesystem::path name = path;
    name += L".lock";
    // Polled, as a lock wait cannot be bounded otherwise. Another program that
    // holds the lock file open unshared (a backup, an indexer) is waited out
    // within the same time.
    const ULONGLONG deadline = GetTickCount64() + kTurnWaitMs;
    FileHandle file;
    // Read access is all a lock needs. Not shared for deletion: a lock file
    // deleted and made again would let two writers in.
    const DWORD opened = retry_while(ERROR_SHARING_VIOLATION, deadline, [&] {
      file = adopt(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
      return file.valid();
    });
    if (opened != ERROR_SUCCESS) return fail(system_error_text(opened));
    const DWORD locked = retry_while(ERROR_LOCK_VIOLATION, deadline, [&] {
      OVERLAPPED at{};
      return LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != FALSE;
    });
    if (locked != ERROR_SUCCESS) return fail(system_error_text(locked));
    return WriteTurn(std::move(file));
  }
  WriteTurn(WriteTurn&&) noexcept = default;
  WriteTurn& operator=(WriteTurn&&) = delete;
  ~WriteTurn() {
    // Let go at once: a lock left to the closing of its handle may outlive it for a while.
    OVERLAPPED at{};
    if (file_.valid()) UnlockFileEx(file_.get(), 0, 1, 0, &at);
  }

 private:
  explicit WriteTurn(FileHandle file) : file_(std::move(file)) {}

  FileHandle file_;
};

// The one temporary file beside the path, empty and opened for this writer
// alone. A write that was killed half-way left at most this file, which the
// next write takes over; its handle may outlive the killed writer's turn for a
// moment, so a sharing violation is waited out.
Result<std::pair<std::filesystem::path, FileHandle>> open_partial(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += L".partial";
  FileHandle file;
  const DWORD opened = retry_while(ERROR_SHARING_VIOLATION, GetTickCount64() + kTurnWaitMs, [&] {
    file = adopt(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
  });
  if (opened != ERROR_SUCCESS) return fail(system_error_text(opened));
  return std::pair{std::move(temp), std::move(file)};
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
  // The turn first: the rename fails on a link that another writer has open,
  // even only to learn its final path.
  auto turn = WriteTurn::take(path);
  if (!turn.ok()) return turn.failure();
  auto resolved = final_target(path);
  if (!resolved.ok()) return resolved.failure();
  const std::filesystem::path& target = resolved.value();
  // The rename would replace a read-only file: its attributes keep it.
  if (const DWORD attributes = GetFileAttributesW(target.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return fail(system_error_text(ERROR_ACCESS_DENIED));
  }
  auto sibling = open_partial(target);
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
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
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
