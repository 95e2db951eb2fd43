#include "commands/shortcut_handler.h"

#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "fake_app.h"
#include "lock_watch.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::StandInBridge;
using Calls = std::vector<std::string>;

class ShortcutPress : public ::testing::Test {
 protected:
  void SetUp() override {
    app.monitor_list = std::vector<fw::Monitor>{{0, 0, 1920, 1080}};
    // The bridge's default reply is a field with a selection from 4 to 9; tests that need another
    // reply script it again.
    bridge.script({{"field", {{"text", "The quick brown fox"}, {"start", 4}, {"end", 9}}}});
    // Records each operation, adding the names of any locks held at that moment.
    app.probe = [this](const std::string& operation) {
      const std::string held = watch.held();
      operations.push_back(held.empty() ? operation : operation + " holding " + held);
    };
  }
  void press(fw::ShortcutState pressed = fw::ShortcutState::Pressed) {
    handle_shortcut_event(app, state, fw::parse_shortcut("Ctrl+Shift+M").value(), pressed);
  }

  // Members are built in this order, so app exists before the bridge and the window that refer to
  // it, and state exists before the watch.
  FakeApp app;
  StandInBridge bridge{app};
  NativeState state;
  testing::FakeWindow& assistant = app.add_window("assistant");
  testing::LockWatch watch{state};
  Calls operations;
};

TEST_F(ShortcutPress, CapturesTellsThePagesThenShowsTheAssistant) {
  press();
  ASSERT_EQ(app.events.size(), 1u);
  EXPECT_EQ(app.events[0].event, "quillory:capture");
  EXPECT_EQ(app.events[0].target, "");
  EXPECT_EQ(app.events[0].payload["passage"], "The quick brown fox");
  EXPECT_EQ(state.current_capture.copy(), app.events[0].payload);
  EXPECT_EQ(bridge.last_request()["kind"], "manual");
  // In this order, no lock held, and never a focus.
  EXPECT_EQ(operations, (Calls{"emit quillory:capture", "monitors", "assistant size", "assistant move 1498,480",
                               "assistant show"}));
}

// The near-selection place comes from the new capture's anchors, not the stored ones at 5,5. The
// value 700.6 becomes 700, dropping the fraction.
TEST_F(ShortcutPress, PlacesTheAssistantByTheNewCapture) {
  state.current_settings.replace(Json{{"floating", "near-selection"}});
  state.current_capture.replace(Json{{"anchorX", 5}, {"anchorY", 5}});
  bridge.script({{"field", {{"text", "fox"}, {"start", 0}, {"end", 3}, {"anchorX", 700.6}, {"anchorY", 300}}}});
  press();
  EXPECT_EQ(assistant.calls, (Calls{"size", "move 700,300", "show"}));
}

TEST_F(ShortcutPress, AReleaseDoesNothing) {
  press(fw::ShortcutState::Released);
  EXPECT_TRUE(bridge.runs().empty());
  EXPECT_TRUE(app.events.empty());
  EXPECT_TRUE(assistant.calls.empty());
}

// Each case starts from cleared events and operations. Automatic mode is refused with its own
// message, the bridge's error text is passed on, and a reply that is not JSON gives the generic
// message. Each case emits one error and nothing else.
TEST_F(ShortcutPress, AFailedCaptureIsReportedAndShowsNothing) {
  struct Case {
    const char* name;
    Json settings;
    Json scenario;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"automatic mode", Json{{"mode", "automatic"}}, Json::object(),
       "Use Hybrid mode to enable the manual shortcut alongside automatic checks."},
      {"the bridge's own error", Json::object(),
       Json{{"reply", R"({"ok":false,"error":"No text is selected"})"
                      "\n"}},
       "No text is selected"},
      {"a reply that is not JSON", Json::object(), Json{{"reply", "nonsense\n"}}, "Invalid native response"},
  };
  for (const Case& c : cases) {
    app.events.clear();
    operations.clear();
    state.current_settings.replace(c.settings);
    bridge.script(c.scenario);
    press();
    ASSERT_EQ(app.events.size(), 1u) << c.name;
    EXPECT_EQ(app.events[0].event, "quillory:error") << c.name;
    EXPECT_EQ(app.events[0].payload, c.message) << c.name;
    EXPECT_EQ(operations, (Calls{"emit quillory:error"})) << c.name;
  }
  EXPECT_TRUE(assistant.calls.empty());
}

// Neither a show failure nor a failed monitor list emits an error: each press still emits only its
// capture.
TEST_F(ShortcutPress, AWindowThatCannotShowIsNotReported) {
  assistant.failures["show"] = "cannot show";
  press();
  ASSERT_EQ(app.events.size(), 1u);
  EXPECT_EQ(app.events[0].event, "quillory:capture");
  app.monitor_list = fail("No screens");
  press();
  EXPECT_EQ(app.events.size(), 2u);
  EXPECT_EQ(app.events[1].event, "quillory:capture");
}

}  // namespace
}  // namespace quillory
