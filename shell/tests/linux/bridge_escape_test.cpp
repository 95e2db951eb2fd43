// A bridge whose child leaves the process group and keeps the output open
// survives the group's end; the exchange still ends within its bound and leaves
// no reader thread and no descriptor behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "bridge_fixture.h"
#include "commands/bridge_client.h"
#include "wait_for.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::StandInBridge;

TEST(BridgeEscape, AChildThatLeavesTheGroupHoldingTheOutputLeavesNoThreadOrDescriptor) {
  FakeApp app;
  StandInBridge bridge(app);
  bridge.script(Json{{"escape", true}, {"readInput", false}});
  const std::size_t handles = testing::open_handle_count(), threads = testing::thread_count();

  const auto started = std::chrono::steady_clock::now();
  auto outcome = run_bridge_request(app, Json{{"command", "status"}});
  const auto took = std::chrono::steady_clock::now() - started;
  const auto escaped = static_cast<pid_t>(bridge.runs().back()["escaped"].get<long>());

  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "The target application did not respond. No further access was attempted.");
  EXPECT_LT(took, kBridgeReplyWait + std::chrono::seconds(1));
  EXPECT_TRUE(testing::wait_for([&] {
    return testing::thread_count() == threads && testing::open_handle_count() == handles;
  })) << testing::thread_count()
      << " threads (" << threads << " before), " << testing::open_handle_count() << " descriptors (" << handles
      << " before)";
  EXPECT_EQ(::kill(escaped, 0), 0) << "the escaped process is what holds the output";
  ::kill(escaped, SIGKILL);
}

}  // namespace
}  // namespace quillory
