#include <gtest/gtest.h>

#include "platform/thread.h"

namespace quillory::platform {
namespace {

// Windows rounds any stack size up; Linux refuses one below its minimum.
TEST(Thread, AStackTheSystemRefusesFailsWithItsText) {
  bool ran = false;
  auto outcome = run_on_thread("tiny", 1, [&] { ran = true; });
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "Invalid argument");
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quillory::platform
