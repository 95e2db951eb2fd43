/*
 * Tests handle_window_event with a FakeApp and NativeState, and it handles only CloseRequested
 * events. The window labelled exactly "assistant" is hidden with its close prevented, its capture
 * and expected text forgotten and a dismiss event sent. The main window hides only when the
 * settings' background is boolean true and the tray is shown. With no tray icon, its close goes
 * ahead and the program exits with code 0.
 */
#include "commands/window_events.h"

#include <gtest/gtest.h>

#include "fake_app.h"
#include "lock_watch.h"

namespace quillory {
namespace {

using testing::FakeApp;
using Calls = std::vector<std::string>;

// A fresh close request; handle_window_event sets close_prevented when it keeps the window.
fw::WindowEvent close_request() { return {fw::WindowEventKind::CloseRequested}; }

TEST(WindowEvents, ClosingTheAssistantHidesItAndForgetsTheCapture) {
  FakeApp app;
  NativeState state;
  auto& assistant = app.add_window("assistant");
  state.current_capture.replace(Json{{"token", "t"}});
  state.expected_text.replace("after");
  state.current_settings.replace(Json{{"background", false}});

  testing::LockWatch watch(state);
  std::vector<std::string> held;
  // Each app operation reports its name here; any lock of state that LockWatch sees held at that
  // moment is recorded, and the test expects none.
  app.probe = [&](const std::string& operation) {
    if (auto h = watch.held(); !h.empty()) held.push_back(operation + ": " + h);
  };

  auto event = close_request();
  handle_window_event(app, state, assistant, event);
  EXPECT_TRUE(event.close_prevented);
  EXPECT_FALSE(state.current_capture.copy().has_value());
  EXPECT_FALSE(state.expected_text.copy().has_value());
  ASSERT_EQ(app.events.size(), 1u);
  EXPECT_EQ(app.events[0].event, "quillory:dismiss");
  EXPECT_EQ(app.events[0].payload, Json(true));
  EXPECT_EQ(app.events[0].target, "");
  EXPECT_EQ(assistant.calls, (Calls{"hide"}));
  EXPECT_TRUE(held.empty()) << held.front();

  // A failed hide changes nothing of the rest.
  assistant.failures["hide"] = "cannot hide";
  // With hide set to fail, the close is still prevented and a second dismiss event is still sent.
  auto again = close_request();
  handle_window_event(app, state, assistant, again);
  EXPECT_TRUE(again.close_prevented);
  EXPECT_EQ(app.events.size(), 2u);
}

TEST(WindowEvents, TheMainWindowHidesOnlyWhileBackgroundIsTrue) {
  struct Case {
    const char* name;
    Json settings;
    bool prevented;
  };
  // Only the JSON boolean true keeps the main window: the text "true", the number 1 and an absent
  // key all let the close go ahead.
  const std::vector<Case> cases = {
      {"background true", Json{{"background", true}}, true},
      {"background false", Json{{"background", false}}, false},
      {"absent", Json::object(), false},
      {"the text true", Json{{"background", "true"}}, false},
      {"the number 1", Json{{"background", 1}}, false},
  };
  for (const Case& c : cases) {
    FakeApp app;
    NativeState state;
    auto& main = app.add_window("main");
    state.current_settings.replace(c.settings);
    state.current_capture.replace(Json{{"token", "t"}});
    auto event = close_request();
    handle_window_event(app, state, main, event);
    EXPECT_EQ(event.close_prevented, c.prevented) << c.name;
    EXPECT_EQ(main.calls, c.prevented ? Calls{"hide"} : Calls{}) << c.name;
    // Unlike the assistant, the main window sends no event and keeps the capture.
    EXPECT_TRUE(app.events.empty()) << c.name;
    EXPECT_TRUE(state.current_capture.copy().has_value()) << c.name;
    EXPECT_FALSE(app.exit_code.has_value()) << c.name;
  }
}

TEST(WindowEvents, WithoutATrayIconClosingTheMainWindowEndsTheProgram) {
  for (const Json& background : {Json(true), Json(false)}) {
    FakeApp app;
    // Without the tray, background no longer matters: both values let the close through and set
    // exit code 0.
    app.tray_is_shown = false;
    NativeState state;
    auto& main = app.add_window("main");
    state.current_settings.replace(Json{{"background", background}});
    auto event = close_request();
    handle_window_event(app, state, main, event);
    EXPECT_FALSE(event.close_prevented) << background;
    EXPECT_TRUE(main.calls.empty()) << background;
    EXPECT_EQ(app.exit_code, 0) << background;

    // The assistant window hides as ever.
    auto& assistant = app.add_window("assistant");
    // Cleared first so the check below shows the assistant's close sets no exit code.
    app.exit_code.reset();
    auto close = close_request();
    handle_window_event(app, state, assistant, close);
    EXPECT_TRUE(close.close_prevented) << background;
    EXPECT_FALSE(app.exit_code.has_value()) << background;
  }
}

TEST(WindowEvents, OnlyCloseRequestsAreHandled) {
  FakeApp app;
  NativeState state;
  auto& assistant = app.add_window("assistant");
  state.current_capture.replace(Json{{"token", "t"}});
  // Any kind other than CloseRequested leaves the event, the window and the state untouched.
  fw::WindowEvent other{fw::WindowEventKind::Other};
  handle_window_event(app, state, assistant, other);
  EXPECT_FALSE(other.close_prevented);
  EXPECT_TRUE(assistant.calls.empty());
  EXPECT_TRUE(state.current_capture.copy().has_value());

  // Only the whole label counts as the assistant's.
  auto& lookalike = app.add_window("assistant2");
  auto close = close_request();
  handle_window_event(app, state, lookalike, close);
  EXPECT_FALSE(close.close_prevented);
  EXPECT_TRUE(app.events.empty());
}

}  // namespace
}  // namespace quillory
