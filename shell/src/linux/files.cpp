#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "base/utf8.h"
#include "platform/file_handle.h"

namespace quillory::platform {
namespace {

constexpr std::chrono::seconds kFolderLockWait{2};
constexpr int kMaxLinkHops = 40;  // as the kernel follows them

Failure os_failure(int error) { return fail(std::strerror(error)); }

// One writer at a time per folder, across processes: the lock goes with its
// holder, even a killed one. A holder that never lets go fails the wait.
Result<FileHandle> lock_folder(const std::filesystem::path& folder) {
  FileHandle fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return os_failure(errno);
  const auto deadline = std::chrono::steady_clock::now() + kFolderLockWait;
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      return os_failure(errno);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return fd;
}

// The file a path stands for: symbolic links followed to their target, which
// need not exist yet (as a plain open would create it).
Result<std::filesystem::path> follow_links(std::filesystem::path path) {
  for (int hops = 0; hops < kMaxLinkHops; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) return os_failure(error.value());
    path = path.parent_path() / next;  // an absolute target replaces the whole path
  }
  return os_failure(ELOOP);
}

}  // namespace

Status create_folders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return os_failure(error.value());
  return success();
}

bool path_exists(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
  FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return os_failure(errno);
  std::string text;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (!is_valid_utf8(text)) return fail(kInvalidUtf8);
  return text;
}

Status replace_file(const std::filesystem::path& path, const std::string& bytes) {
  auto resolved = follow_links(path);
  if (!resolved.ok()) return resolved.failure();
  const std::filesystem::path& target = resolved.value();
  auto lock = lock_folder(target.parent_path());
  if (!lock.ok()) return lock.failure();

  // The rename would replace a file that may not be written all the same: ask
  // the system first (without opening the file, which watchers and leases would
  // see as a write), and keep the file's permissions on the new one.
  mode_t mode = 0600;
  if (struct stat info{}; ::stat(target.c_str(), &info) == 0) {
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return os_failure(errno);
    mode = info.st_mode & 07777;
  }

  // One fixed name under the lock: a write that was killed half-way left at most
  // this file, and this write takes it over.
  const std::string temp = target.string() + ".partial";
  FileHandle fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) return os_failure(errno);

  auto abandon = [&temp](int error) {
    ::unlink(temp.c_str());
    return os_failure(error);
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd.get(), mode) != 0) return abandon(errno);
  if (::fsync(fd.get()) != 0) return abandon(errno);
  if (::close(fd.release()) != 0) return abandon(errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);
  return success();
}

Status remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return os_failure(errno);
  return success();
}

}  // namespace quillory::platform
