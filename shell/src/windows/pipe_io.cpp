/*
 * Writes to and reads from a child's pipe handles. write_all issues overlapped writes of up to 1
 * MiB each, all against one deadline, and cancels a write still pending when time runs out.
 * read_some does one blocking read.
 */
#include "platform/pipe_io.h"

#include <windows.h>

#include <algorithm>

#include "windows/error_text.h"

namespace quillory::platform {

Result<bool> write_all(const FileHandle& pipe, std::string_view bytes, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  FileHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done.valid()) return last_error_failure();
  while (!bytes.empty()) {
    OVERLAPPED write{};
    write.hEvent = done.get();
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(pipe.get(), bytes.data(), chunk, nullptr, &write)) {
      if (GetLastError() != ERROR_IO_PENDING) return last_error_failure();
      // Rounded up and clamped at zero, so a deadline already passed waits 0 ms instead of
      // wrapping into a huge DWORD.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (WaitForSingleObject(done.get(), static_cast<DWORD>(std::max<long long>(left.count(), 0))) != WAIT_OBJECT_0) {
        CancelIoEx(pipe.get(), &write);
      }
    }
    DWORD written = 0;
    // The wait runs even after a cancel, so the stack OVERLAPPED is never left to a write still in
    // flight. Bytes written before the cancel took hold are still counted.
    if (!GetOverlappedResult(pipe.get(), &write, &written, TRUE)) {
      if (GetLastError() == ERROR_OPERATION_ABORTED) return false;  // given up at the limit
      return last_error_failure();
    }
    bytes.remove_prefix(written);
  }
  return true;
}

Result<std::size_t> read_some(const FileHandle& pipe, char* buffer, std::size_t size) {
  DWORD n = 0;
  if (ReadFile(pipe.get(), buffer, static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD)), &n, nullptr)) return n;
  if (GetLastError() == ERROR_BROKEN_PIPE) return std::size_t{0};  // the writing side has gone
  return last_error_failure();
}

}  // namespace quillory::platform
