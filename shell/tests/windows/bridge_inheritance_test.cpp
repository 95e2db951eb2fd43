// Bridge exchanges on several threads at once: each bridge receives its own
// pipe ends and no other exchange's, and no handle of ours stays inheritable.
#include <windows.h>
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "bridge_fixture.h"
#include "commands/bridge_client.h"
#include "fake_app.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::StandInBridge;

// What a process started with inheritance would receive of this one.
std::set<ULONG_PTR> inheritable_handles() {
  std::set<ULONG_PTR> found;
  for (ULONG_PTR value = 4; value < 0x4000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) && (flags & HANDLE_FLAG_INHERIT)) {
      found.insert(value);
    }
  }
  return found;
}

TEST(BridgeInheritance, EachBridgeHoldsItsOwnPipeEndsAloneWhileOthersStart) {
  FakeApp app;
  StandInBridge bridge(app);
  bridge.script(Json{{"pipes", true}});
  const std::set<ULONG_PTR> inheritable_before = inheritable_handles();
  auto alone = run_bridge_request(app, Json{{"command", "status"}});
  ASSERT_TRUE(alone.ok()) << alone.error();
  EXPECT_EQ(alone.value(), 2) << "standard input and output, standard error being the null device";

  std::mutex lock;
  std::vector<Json> held;
  std::vector<std::thread> exchanging;
  for (int t = 0; t < 3; ++t) {
    exchanging.emplace_back([&] {
      for (int i = 0; i < 8; ++i) {
        auto outcome = run_bridge_request(app, Json{{"command", "status"}});
        std::lock_guard guard(lock);
        held.push_back(outcome.ok() ? outcome.value() : Json(outcome.error()));
      }
    });
  }
  for (auto& thread : exchanging) thread.join();

  for (const Json& pipes : held) EXPECT_EQ(pipes, alone.value()) << "a bridge received another exchange's pipe";
  EXPECT_EQ(inheritable_handles(), inheritable_before) << "a handle was left inheritable";
}

}  // namespace
}  // namespace quillory
