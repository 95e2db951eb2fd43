// Bridge exchanges while other processes start that inherit every inheritable
// handle of the program: none of the bridge's pipe ends is ever inheritable
// here, so none of those processes receives one.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "bridge_fixture.h"
#include "commands/bridge_client.h"
#include "fake_app.h"
#include "windows/self_process.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::StandInBridge;

constexpr const char* kReportVariable = "QUILLORY_TEST_REPORT_PIPES";
constexpr ULONG_PTR kHandleValues = 0x4000;  // well past what these tests open

HANDLE handle_of(ULONG_PTR value) { return reinterpret_cast<HANDLE>(value); }

int pipes_held() {
  int pipes = 0;
  for (ULONG_PTR value = 4; value < kHandleValues; value += 4) pipes += GetFileType(handle_of(value)) == FILE_TYPE_PIPE;
  return pipes;
}

// This test program started again, inheriting: it exits with the number of pipes it holds.
const bool kReporterRun = [] {
  if (testing::environment_variable(kReportVariable).empty()) return false;
  ExitProcess(static_cast<UINT>(pipes_held()));
}();

// What a process started with inheritance would receive of this one.
std::set<ULONG_PTR> inheritable_handles() {
  std::set<ULONG_PTR> found;
  for (ULONG_PTR value = 4; value < kHandleValues; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(handle_of(value), &flags) && (flags & HANDLE_FLAG_INHERIT)) found.insert(value);
  }
  return found;
}

// Pipes that a process started with every inheritable handle and no standard handles holds.
long pipes_of_an_inheriting_process() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  auto child = testing::start_self({{kReportVariable, "1"}}, TRUE, &startup);
  if (!child.process.valid()) return -1;
  ResumeThread(child.thread.get());
  return testing::wait_for_exit(child);
}

TEST(BridgeInheritance, ProcessesStartedDuringExchangesReceiveNoneOfTheBridgesPipeEnds) {
  FakeApp app;
  StandInBridge bridge(app);
  const std::set<ULONG_PTR> inheritable_before = inheritable_handles();
  const long pipes_before = pipes_of_an_inheriting_process();
  ASSERT_GE(pipes_before, 0);

  std::atomic<bool> exchanging{true};
  std::vector<ULONG_PTR> became_inheritable;
  std::vector<long> pipes_received;
  std::thread other([&] {
    while (exchanging) {
      for (ULONG_PTR value : inheritable_handles()) {
        if (!inheritable_before.contains(value)) became_inheritable.push_back(value);
      }
      pipes_received.push_back(pipes_of_an_inheriting_process());
    }
  });
  for (int i = 0; i < 12; ++i) {
    auto outcome = run_bridge_request(app, Json{{"command", "status"}});
    EXPECT_TRUE(outcome.ok()) << outcome.error();
  }
  exchanging = false;
  other.join();

  EXPECT_TRUE(became_inheritable.empty()) << became_inheritable.size() << " times a handle became inheritable";
  ASSERT_FALSE(pipes_received.empty());
  for (long pipes : pipes_received) EXPECT_EQ(pipes, pipes_before) << "a process started meanwhile received a pipe";
}

}  // namespace
}  // namespace quillory
