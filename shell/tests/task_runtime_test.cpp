/*
 * Tests for fw::TaskRuntime: tasks given to spawn run one after another, in spawn order, on a
 * thread other than the caller's. Ending the runtime's scope runs every task still queued before
 * it returns.
 */
#include "framework/task_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

namespace quillory {
namespace {

TEST(TaskRuntime, RunsTasksInOrderOffTheCallingThread) {
  std::vector<int> order;
  std::optional<std::thread::id> worker;
  {
    // Its end at the closing brace waits for the tasks, so order and worker are read below without
    // a race.
    fw::TaskRuntime runtime;
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(runtime
                      .spawn([&, i] {
                        worker = std::this_thread::get_id();
                        order.push_back(i);
                      })
                      .ok());
    }
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(TaskRuntime, EndingRunsWhatIsQueuedThenJoins) {
  std::atomic<int> done = 0;
  {
    fw::TaskRuntime runtime;
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(runtime
                      .spawn([&done] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                        ++done;
                      })
                      .ok());
    }
  }
  EXPECT_EQ(done, 20);
  fw::TaskRuntime unused;  // never starts a thread, and ends at once
}

}  // namespace
}  // namespace quillory
