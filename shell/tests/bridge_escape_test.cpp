// A bridge that starts a process holding its input and output, and exits
// without an answer: the exchange still ends within its bound and leaves no
// reader thread and no descriptor behind. On Linux that process has left the
// process group and survives the group's end; on Windows the job ends it with
// the exchange.
#include <gtest/gtest.h>

#include <chrono>

#include "bridge_fixture.h"
#include "commands/bridge_client.h"
#include "wait_for.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace quillory {
namespace {

using testing::FakeApp;
using testing::StandInBridge;

TEST(BridgeEscape, AProcessTheBridgeStartsHoldingTheOutputLeavesNoThreadOrDescriptor) {
  FakeApp app;
  StandInBridge bridge(app);
  bridge.script(Json{{"escape", true}, {"readInput", false}});
  const std::size_t handles = testing::open_handle_count(), threads = testing::thread_count();

  const auto started = std::chrono::steady_clock::now();
  auto outcome = run_bridge_request(app, Json{{"command", "status"}});
  const auto took = std::chrono::steady_clock::now() - started;
  const long escaped = bridge.runs().back()["escaped"];

  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "The target application did not respond. No further access was attempted.");
  EXPECT_LT(took, kBridgeReplyWait + std::chrono::seconds(2));
  ASSERT_GT(escaped, 0) << "the bridge could not start its process";
#ifdef _WIN32
  EXPECT_TRUE(testing::wait_for([&] { return testing::process_gone(escaped); }))
      << "the bridge's process outlived the exchange";
#endif
  EXPECT_TRUE(testing::wait_for([&] {
    return testing::thread_count() == threads && testing::open_handle_count() == handles;
  })) << testing::thread_count()
      << " threads (" << threads << " before), " << testing::open_handle_count() << " descriptors (" << handles
      << " before)";
#ifndef _WIN32
  EXPECT_EQ(::kill(static_cast<pid_t>(escaped), 0), 0) << "the escaped process is what holds the output";
  ::kill(static_cast<pid_t>(escaped), SIGKILL);
#endif
}

}  // namespace
}  // namespace quillory
