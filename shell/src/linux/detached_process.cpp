#include "platform/detached_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/file_handle.h"

extern char** environ;

namespace quillory::platform {
namespace {

Failure os_failure(const std::string& program, int error) { return fail(program + ": " + std::strerror(error)); }

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The path to execute, as a shell would find it; empty when PATH has none.
// A name with a slash is taken as it is: exec tells what is wrong with it.
std::string find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (is_executable_file(candidate)) return candidate;
  }
  return {};
}

// Between fork and exec only async-signal-safe calls: the parent has other threads.
[[noreturn]] void run_grandchild(const char* path, char* const* argv, int null_fd, int report_fd) {
  ::dup2(null_fd, STDIN_FILENO);
  ::dup2(null_fd, STDOUT_FILENO);
  // Signals the parent ignores or blocks stay so across exec; the program gets the defaults.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &action, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Nothing else of ours goes through exec; the report pipe closes on success.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(path, argv, environ);
  const int error = errno;
  (void)!::write(report_fd, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

Status start_detached(const std::vector<std::string>& command) {
  if (command.empty() || command[0].empty()) return fail("No program to start");
  const std::string path = find_program(command[0]);
  if (path.empty()) return os_failure(command[0], ENOENT);

  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  FileHandle null_device(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (!null_device.valid()) return os_failure(command[0], errno);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return os_failure(command[0], errno);
  FileHandle report_read(ends[0]), report_write(ends[1]);

  // The child only forks the program and ends; the program is then nobody's child
  // of ours, and the child is reaped right here.
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) run_grandchild(path.c_str(), argv.data(), null_device.get(), report_write.get());
    if (grandchild < 0) {
      const int error = errno;
      (void)!::write(report_write.get(), &error, sizeof error);
    }
    ::_exit(0);
  }
  if (child < 0) return os_failure(command[0], errno);
  report_write.reset();
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }

  // End of file: the exec succeeded. A number: the reason it did not.
  int error = 0;
  ssize_t n;
  while ((n = ::read(report_read.get(), &error, sizeof error)) < 0 && errno == EINTR) {
  }
  if (n == static_cast<ssize_t>(sizeof error)) return os_failure(command[0], error);
  return success();
}

}  // namespace quillory::platform
