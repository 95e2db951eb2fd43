#pragma once
// Work that runs off the event-loop thread: one worker, started on first use and
// joined when the runtime goes, after it has run every task it was given.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "base/result.h"

namespace quillory::fw {

class TaskRuntime {
 public:
  using Task = std::function<void()>;

  TaskRuntime() = default;
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;
  ~TaskRuntime();

  // Fails only when the worker cannot be started; the task then never runs.
  Status spawn(Task task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace quillory::fw
