/*
 * Answers the tests' questions about the running process on Linux. Handle and thread counts come
 * from listing /proc/self, thread facts come from pthread, and the error texts are the C library's
 * messages for EISDIR, ENOTDIR and EPIPE.
 */
#include "system_probe.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace quillory::testing {
namespace {

// Listing /proc/self/fd opens a handle of its own, which is among those counted; every call counts
// it the same way, so counts still compare.
std::size_t entries(const char* folder) {
  auto it = std::filesystem::directory_iterator(folder);
  return static_cast<std::size_t>(std::distance(begin(it), end(it)));
}

}  // namespace

std::filesystem::path stand_in_bridge() { return QUILLORY_STAND_IN_BRIDGE; }

void place_executable(const std::filesystem::path& executable, const std::filesystem::path& at) {
  std::filesystem::create_symlink(executable, at);
}

void set_environment(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }
void unset_environment(const std::string& name) { ::unsetenv(name.c_str()); }

// kill with signal 0 only checks whether the process exists: success, or any error other than
// ESRCH, means it is still there. A zombie still counts as present, so the pid must already have
// been reaped, and then no child at all may be left.
bool process_gone(long pid) {
  if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return false;
  return no_child_processes();
}

bool no_child_processes() { return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

std::size_t open_handle_count() { return entries("/proc/self/fd"); }
std::size_t thread_count() { return entries("/proc/self/task"); }

int leak_test_exchanges() { return 1000; }

std::set<std::string> names_left_by_writes() { return {"settings.json"}; }

std::string current_thread_name() {
  // Linux thread names hold at most 15 bytes plus the terminator, so 16 bytes fit any name.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

std::size_t current_thread_stack_bytes() {
  std::size_t stack = 0;
  pthread_attr_t attr;
  pthread_getattr_np(pthread_self(), &attr);
  pthread_attr_getstacksize(&attr, &stack);
  pthread_attr_destroy(&attr);
  return stack;
}

const SystemTexts& system_texts() {
  static const SystemTexts texts{
      .thread_name_kept = "quillory-contex",  // 15 bytes
      .read_of_a_folder = "Is a directory",
      .replace_of_a_folder = "Is a directory",
      .folder_over_a_file = "Not a directory",
      .write_to_gone_pipe = "Broken pipe",
  };
  return texts;
}

}  // namespace quillory::testing
