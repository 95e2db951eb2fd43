/*
 * Runs tasks in submission order on one worker thread started by the first spawn. spawn queues
 * under the mutex and wakes the worker; the destructor sets stopping_, wakes the worker and joins
 * it, and the worker empties the queue before it returns.
 */
#include "framework/task_runtime.h"

#include <string>
#include <system_error>

namespace quillory::fw {

TaskRuntime::~TaskRuntime() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

Status TaskRuntime::spawn(Task task) {
  {
    std::lock_guard lock(mutex_);
    // Starting the worker under the lock keeps two concurrent spawns from both starting one.
    if (!worker_.joinable()) {
      try {
        worker_ = std::thread([this] { work(); });
      } catch (const std::system_error& e) {
        return fail(std::string("The task runtime cannot start its worker: ") + e.what());
      }
    }
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
  return success();
}

void TaskRuntime::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The queue is empty here only when stopping_ is set, so every queued task runs before exit.
      if (queue_.empty()) return;  // stopping, and nothing left to run
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // The task runs unlocked so spawn can keep queueing meanwhile.
    task();
  }
}

}  // namespace quillory::fw
