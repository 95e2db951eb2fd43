#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

extern char** environ;

namespace quillory::platform {
namespace {

// A write to a pipe whose reader has gone must fail with EPIPE, not end the program.
void ignore_sigpipe() {
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

struct Pipe {
  FileHandle read;
  FileHandle write;
};

Result<Pipe> make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  return Pipe{FileHandle(ends[0]), FileHandle(ends[1])};
}

// The child's output: a socket pair rather than a pipe, because a socket's
// reading can be ended from our side (shutdown) even while something that left
// the child's process group still holds the other end.
Result<Pipe> make_output_channel() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return fail(std::strerror(errno));
  return Pipe{FileHandle(ends[0]), FileHandle(ends[1])};
}

// How the child starts: its three standard streams, nothing else of ours, the
// default SIGPIPE, no blocked signal and a process group of its own. A step that
// cannot be set up fails the start (error() is then its code).
class SpawnSettings {
 public:
  SpawnSettings(int stdin_fd, int stdout_fd) {
    int e = posix_spawn_file_actions_init(&actions_);
    has_actions_ = e == 0;
    if (e == 0) e = posix_spawn_file_actions_adddup2(&actions_, stdin_fd, STDIN_FILENO);
    if (e == 0) e = posix_spawn_file_actions_adddup2(&actions_, stdout_fd, STDOUT_FILENO);
    if (e == 0) e = posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else of ours leaks into the child, whoever opened it without O_CLOEXEC.
    if (e == 0) e = posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    if (e == 0) {
      e = posix_spawnattr_init(&attributes_);
      has_attributes_ = e == 0;
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    if (e == 0) e = posix_spawnattr_setsigdefault(&attributes_, &defaults);
    if (e == 0) e = posix_spawnattr_setsigmask(&attributes_, &none);
    if (e == 0) e = posix_spawnattr_setpgroup(&attributes_, 0);
    const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (e == 0) e = posix_spawnattr_setflags(&attributes_, flags);
    error_ = e;
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  ~SpawnSettings() {
    if (has_attributes_) posix_spawnattr_destroy(&attributes_);
    if (has_actions_) posix_spawn_file_actions_destroy(&actions_);
  }
  int error() const { return error_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  bool has_actions_ = false;
  bool has_attributes_ = false;
  int error_ = 0;
};

}  // namespace

std::string executable_file_name(std::string_view stem) { return std::string(stem); }

ChildProcess::ChildProcess(int pid, FileHandle input, FileHandle output, FileHandle output_hold)
    : input(std::move(input)), output(std::move(output)), pid_(pid), output_hold_(std::move(output_hold)) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : input(std::move(other.input)),
      output(std::move(other.output)),
      pid_(std::exchange(other.pid_, -1)),
      output_hold_(std::move(other.output_hold_)) {}

Result<ChildProcess> ChildProcess::start(const std::filesystem::path& executable) {
  ignore_sigpipe();
  auto in = make_pipe();
  if (!in.ok()) return in.failure();
  auto out = make_output_channel();
  if (!out.ok()) return out.failure();
  FileHandle output_hold(::fcntl(out.value().read.get(), F_DUPFD_CLOEXEC, 0));
  if (!output_hold.valid()) return fail(std::strerror(errno));
  if (::fcntl(in.value().write.get(), F_SETFL, O_NONBLOCK) != 0) return fail(std::strerror(errno));

  SpawnSettings settings(in.value().read.get(), out.value().write.get());
  if (settings.error() != 0) return fail(std::strerror(settings.error()));
  const std::string path = executable.string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = -1;
  if (int e = ::posix_spawn(&pid, path.c_str(), settings.actions(), settings.attributes(), argv, environ); e != 0) {
    return fail(std::strerror(e));
  }
  return ChildProcess(pid, std::move(in).value().write, std::move(out).value().read, std::move(output_hold));
}

void ChildProcess::end() {
  input.reset();
  output.reset();
  if (pid_ < 0) return;
  ::kill(-pid_, SIGKILL);  // fails harmlessly when the group is already gone
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  // A process that left the group may still hold the output; whoever reads it
  // (the handle may have moved on) now sees its end.
  ::shutdown(output_hold_.get(), SHUT_RDWR);
  output_hold_.reset();
}

}  // namespace quillory::platform
