/*
 * Checks run_on_thread: the work runs on another thread, with at least the stack asked for and
 * under the given name.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <thread>

#include "system_probe.h"

namespace quillory::platform {
namespace {

TEST(Thread, RunsTheWorkOnANamedThreadWithTheStackAskedFor) {
  std::size_t stack = 0;
  std::string name;
  std::thread::id worker;
  auto outcome = run_on_thread("quillory-context-builder", 8 * 1024 * 1024, [&] {
    stack = testing::current_thread_stack_bytes();
    name = testing::current_thread_name();
    worker = std::this_thread::get_id();
  });
  ASSERT_TRUE(outcome.ok());
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_GE(stack, 8u * 1024 * 1024);
  // Compared with what system_texts says the system keeps of the name, not with the text given.
  EXPECT_EQ(name, testing::system_texts().thread_name_kept);
}

}  // namespace
}  // namespace quillory::platform
