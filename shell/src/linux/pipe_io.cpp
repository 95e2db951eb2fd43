/*
 * Writes and reads pipe bytes, retrying interrupted calls; write_all expects a non-blocking pipe
 * and waits with poll until a deadline.
 */
#include "platform/pipe_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillory::platform {

Result<bool> write_all(const FileHandle& pipe, std::string_view bytes, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  while (!bytes.empty()) {
    ssize_t n = ::write(pipe.get(), bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return fail(std::strerror(errno));
    // Rounding up means 0.4 ms left waits 1 ms instead of polling with 0 and spinning.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // False means the time ran out with bytes still unwritten; true means every byte was written.
    if (left.count() <= 0) return false;
    pollfd waiting{pipe.get(), POLLOUT, 0};
    // A poll cut short by a signal simply retries the write.
    if (::poll(&waiting, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return fail(std::strerror(errno));
  }
  return true;
}

Result<std::size_t> read_some(const FileHandle& pipe, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(pipe.get(), buffer, size);
    // Zero means end of file; a short read is returned as it is.
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return fail(std::strerror(errno));
  }
}

}  // namespace quillory::platform
