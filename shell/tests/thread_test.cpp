#include "platform/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace quillory::platform {
namespace {

TEST(Thread, RunsTheWorkOnANamedThreadWithTheStackAskedFor) {
  std::size_t stack = 0;
  char name[16] = {};
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  auto outcome = run_on_thread("quillory-context-builder", 8 * 1024 * 1024, [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
    other_thread = !pthread_equal(caller, pthread_self());
  });
  ASSERT_TRUE(outcome.ok());
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, 8u * 1024 * 1024);
  EXPECT_STREQ(name, "quillory-contex");  // the system keeps 15 bytes
}

TEST(Thread, AStackTheSystemRefusesFailsWithItsText) {
  bool ran = false;
  auto outcome = run_on_thread("tiny", 1, [&] { ran = true; });
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "Invalid argument");
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quillory::platform
