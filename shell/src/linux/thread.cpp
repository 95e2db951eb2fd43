/*
 * Runs a function on a new POSIX thread with a chosen stack size and name: run_on_thread waits for
 * it to finish, while start_detached_thread returns once the thread exists. Both build their
 * attributes through ThreadAttributes and pass a small job record to the thread's entry function,
 * which names the thread before running the work.
 */
#include "platform/thread.h"

#include <pthread.h>

#include <cstring>
#include <memory>

namespace quillory::platform {
namespace {

// Borrows the caller's function rather than copying it; run_on_thread joins before returning, so
// the function outlives the thread's use of it.
struct Job {
  const std::function<void()>* work;
  std::string name;
};

// Linux keeps thread names to 15 bytes.
void set_name(const std::string& name) { pthread_setname_np(pthread_self(), name.substr(0, 15).c_str()); }

void* start(void* arg) {
  auto* job = static_cast<Job*>(arg);
  set_name(job->name);
  (*job->work)();
  return nullptr;
}

struct DetachedJob {
  std::function<void()> work;
  std::string name;
};

void* start_detached(void* arg) {
  // Owns the job from here on, so the function and name are freed when the work returns.
  std::unique_ptr<DetachedJob> job(static_cast<DetachedJob*>(arg));
  set_name(job->name);
  job->work();
  return nullptr;
}

// The attributes of a new thread; released on every path.
class ThreadAttributes {
 public:
  // A nonzero result means attr_ was never initialised, so the destructor leaves it alone.
  ThreadAttributes() : error_(pthread_attr_init(&attr_)) {}
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  ~ThreadAttributes() {
    if (error_ == 0) pthread_attr_destroy(&attr_);
  }
  pthread_attr_t* get() { return &attr_; }
  int error() const { return error_; }

 private:
  pthread_attr_t attr_;
  int error_;
};

}  // namespace

Status run_on_thread(const std::string& name, std::size_t stack_bytes, const std::function<void()>& work) {
  ThreadAttributes attr;
  int e = attr.error();
  // Each step runs only while every step before it succeeded, so the first error code is the one
  // reported.
  if (e == 0) e = pthread_attr_setstacksize(attr.get(), stack_bytes);
  Job job{&work, name};
  pthread_t thread{};
  if (e == 0) e = pthread_create(&thread, attr.get(), start, &job);
  if (e != 0) return fail(std::strerror(e));
  pthread_join(thread, nullptr);
  return success();
}

Status start_detached_thread(const std::string& name, std::size_t stack_bytes, std::function<void()> work) {
  ThreadAttributes attr;
  int e = attr.error();
  if (e == 0) e = pthread_attr_setstacksize(attr.get(), stack_bytes);
  if (e == 0) e = pthread_attr_setdetachstate(attr.get(), PTHREAD_CREATE_DETACHED);
  // If pthread_create fails, the unique_ptr still holds the job and frees it on return.
  auto job = std::make_unique<DetachedJob>(DetachedJob{std::move(work), name});
  pthread_t thread{};
  if (e == 0) e = pthread_create(&thread, attr.get(), start_detached, job.get());
  if (e != 0) return fail(std::strerror(e));
  job.release();  // the thread owns it now
  return success();
}

}  // namespace quillory::platform
