/*
 * Runs work on a joined pthread with a chosen stack size and name. The new thread reads the job
 * from the caller's stack, which stays valid because the caller waits in pthread_join.
 */
#include "platform/thread.h"

#include <pthread.h>

#include <cstring>

namespace quillory::platform {
namespace {

struct Job {
  const std::function<void()>* work;
  std::string name;
};

void* start(void* arg) {
  auto* job = static_cast<Job*>(arg);
  // Linux keeps thread names to 15 bytes.
  pthread_setname_np(pthread_self(), job->name.substr(0, 15).c_str());
  (*job->work)();
  return nullptr;
}

}  // namespace

Status run_on_thread(const std::string& name, std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  if (int e = pthread_attr_init(&attr); e != 0) return fail(std::strerror(e));
  int e = pthread_attr_setstacksize(&attr, stack_bytes);
  Job job{&work, name};
  pthread_t thread{};
  // A failed stack-size setting skips creation and is reported like a failure of pthread_create.
  if (e == 0) e = pthread_create(&thread, &attr, start, &job);
  pthread_attr_destroy(&attr);
  if (e != 0) return fail(std::strerror(e));
  pthread_join(thread, nullptr);
  return success();
}

}  // namespace quillory::platform
