/*
 * Tests that placing the assistant window sizes, moves and shows it in that order, records each
 * call on a fake window, and stops at the first failing step with that step's text. It also checks
 * that no lock of the native state is held while the window is touched.
 */
#include "commands/assistant_window.h"

#include <gtest/gtest.h>

#include "fake_app.h"
#include "lock_watch.h"

namespace quillory {
namespace {

using testing::FakeApp;
using Calls = std::vector<std::string>;

// Each case starts from a fresh fake application with one 1920×1080 monitor and a window named
// assistant.
struct Fixture {
  FakeApp app;
  NativeState state;
  testing::FakeWindow& assistant = app.add_window("assistant");
  Fixture() { app.monitor_list = std::vector<fw::Monitor>{{0, 0, 1920, 1080}}; }
};

TEST(AssistantWindow, FloatingIsNearSelectionOnlyWhenExactlyThatText) {
  // Only the exact lowercase text near-selection moves the window to the anchor clamped into
  // bounds, (1800, 100) giving (1498, 100); every other value puts it in the corner at (1498,
  // 480).
  const std::vector<std::pair<Json, std::string>> cases = {
      {"near-selection", "move 1498,100"}, {"Near-Selection", "move 1498,480"},
      {"near selection", "move 1498,480"}, {true, "move 1498,480"},
      {"corner", "move 1498,480"},
  };
  for (const auto& [floating, move] : cases) {
    Fixture f;
    f.state.current_settings.replace(Json{{"floating", floating}});
    f.state.current_capture.replace(Json{{"anchorX", 1800}, {"anchorY", 100}});
    ASSERT_TRUE(place_and_show_assistant(f.app, f.state).ok());
    EXPECT_EQ(f.assistant.calls, (Calls{"size", move, "show"})) << floating;
  }
}

TEST(AssistantWindow, ShowsWithoutFocusAndHoldsNoLockMeanwhile) {
  Fixture f;
  testing::LockWatch watch(f.state);
  std::vector<std::string> held;
  // The fake application's probe hook; whenever it runs, it records the operation together with
  // any lock the watch reports as held.
  f.app.probe = [&](const std::string& operation) {
    if (auto h = watch.held(); !h.empty()) held.push_back(operation + ": " + h);
  };
  f.state.current_capture.replace(Json{{"anchorX", 10}, {"anchorY", 10}});
  ASSERT_TRUE(place_and_show_assistant(f.app, f.state).ok());
  ASSERT_TRUE(hide_assistant(f.app).ok());
  EXPECT_EQ(f.assistant.calls, (Calls{"size", "move 1498,480", "show", "hide"}));
  EXPECT_TRUE(held.empty()) << held.front();
  EXPECT_TRUE(f.app.events.empty());
}

TEST(AssistantWindow, StopsAtTheFirstFailureWithItsText) {
  struct Case {
    const char* failing;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"size", {"size"}},
      {"move", {"size", "move 1498,480"}},
      {"show", {"size", "move 1498,480", "show"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.assistant.failures[c.failing] = std::string("cannot ") + c.failing;
    auto outcome = place_and_show_assistant(f.app, f.state);
    ASSERT_FALSE(outcome.ok()) << c.failing;
    EXPECT_EQ(outcome.error(), std::string("cannot ") + c.failing);
    EXPECT_EQ(f.assistant.calls, c.calls) << c.failing;
  }

  // A failing monitor query is reported before any window call is made.
  Fixture no_monitors;
  no_monitors.app.monitor_list = fail("No screens");
  EXPECT_EQ(place_and_show_assistant(no_monitors.app, no_monitors.state).error(), "No screens");
  EXPECT_TRUE(no_monitors.assistant.calls.empty());

  Fixture hide;
  hide.assistant.failures["hide"] = "cannot hide";
  EXPECT_EQ(hide_assistant(hide.app).error(), "cannot hide");
}

TEST(AssistantWindow, AnEmptyMonitorListShowsItWhereItIs) {
  Fixture f;
  f.app.monitor_list = std::vector<fw::Monitor>{};
  ASSERT_TRUE(place_and_show_assistant(f.app, f.state).ok());
  // With no monitors there is nowhere to place it, so only show runs.
  EXPECT_EQ(f.assistant.calls, (Calls{"show"}));
}

TEST(AssistantWindow, WithoutTheWindowBothSucceedAndDoNothing) {
  FakeApp app;
  NativeState state;
  // A failing monitor list, which would turn the outcome into an error if it were asked.
  app.monitor_list = fail("not asked");
  auto& main = app.add_window("main");
  EXPECT_TRUE(place_and_show_assistant(app, state).ok());
  EXPECT_TRUE(hide_assistant(app).ok());
  EXPECT_TRUE(main.calls.empty());
}

}  // namespace
}  // namespace quillory
