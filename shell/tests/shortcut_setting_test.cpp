/*
 * Checks set_shortcut against the FakeApp's shortcut service, which records each register and
 * unregister call. The text is parsed and checked before the service is reached, and a shortcut
 * equal to the held one is not registered again. A change registers the new shortcut before
 * releasing the old one. A refused registration therefore keeps the old shortcut, and a failed
 * release unregisters the new one again; in both failures state.registered_shortcut keeps the old
 * shortcut.
 */
#include "commands/shortcut_setting.h"

#include <gtest/gtest.h>

#include "fake_app.h"
#include "lock_watch.h"

namespace quillory {
namespace {

using testing::FakeApp;
using Calls = std::vector<std::string>;

// The fake service's record of registering Ctrl+Shift+M, as the first test shows.
const std::string kCtrlShiftM = "register 3+M";

TEST(SetShortcut, ReplacesTheHeldShortcut) {
  FakeApp app;
  NativeState state;
  auto& service = app.shortcut_service;
  ASSERT_TRUE(set_shortcut(app, state, "CommandOrControl+Shift+M").ok());
  EXPECT_EQ(service.calls, (Calls{"register 3+M"}));
  EXPECT_EQ(state.registered_shortcut.copy(), fw::parse_shortcut("Ctrl+Shift+M").value());

  // The same shortcut again, in any spelling, does not reach the service.
  ASSERT_TRUE(set_shortcut(app, state, "ctrl + shift + m").ok());
  // Case, spaces and the CommandOrControl name all parse to the same shortcut, so there is no
  // second call.
  EXPECT_EQ(service.calls.size(), 1u);

  ASSERT_TRUE(set_shortcut(app, state, "Alt+F2").ok());
  EXPECT_EQ(service.calls, (Calls{"register 3+M", "register 4+F2", "unregister 3+M"}));
  EXPECT_EQ(state.registered_shortcut.copy()->key, "F2");
}

TEST(SetShortcut, RefusesLongOrUnparsableTextBeforeTheService) {
  FakeApp app;
  NativeState state;
  // 75 spaces plus Alt+M make 80 bytes, which pass. The spaces count toward the limit, so one more
  // space makes 81 bytes and fails.
  const std::string eighty_bytes = std::string(75, ' ') + "Alt+M";
  ASSERT_TRUE(set_shortcut(app, state, eighty_bytes).ok());
  for (const std::string& text : {" " + eighty_bytes, std::string(), std::string("Shift+"), std::string("Ctrl+Shift"),
                                  std::string("Ctrl+M+N"), std::string("Hyper+M"), std::string("Ctrl++M")}) {
    auto outcome = set_shortcut(app, state, text);
    ASSERT_FALSE(outcome.ok()) << text;
    EXPECT_EQ(outcome.error(), "Invalid shortcut") << text;
  }
  // Only the first, accepted text reached the service.
  EXPECT_EQ(app.shortcut_service.calls, (Calls{"register 4+M"}));
  EXPECT_EQ(state.registered_shortcut.copy()->key, "M");
}

TEST(SetShortcut, ARefusedRegistrationKeepsTheHeldOne) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(set_shortcut(app, state, "Ctrl+Shift+M").ok());
  app.shortcut_service.register_failure = "Another application already uses this shortcut";
  auto outcome = set_shortcut(app, state, "Ctrl+Alt+K");
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "Another application already uses this shortcut");
  EXPECT_EQ(app.shortcut_service.calls, (Calls{kCtrlShiftM, "register 6+K"}));
  EXPECT_EQ(state.registered_shortcut.copy()->key, "M");
}

TEST(SetShortcut, AFailedReleaseRollsTheNewOneBack) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(set_shortcut(app, state, "Ctrl+Shift+M").ok());
  app.shortcut_service.unregister_failure = "The old shortcut cannot be released";
  auto outcome = set_shortcut(app, state, "Super+Space");
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "The old shortcut cannot be released");
  // The new shortcut is registered, the old one's release fails, and the new one is unregistered
  // to roll back.
  EXPECT_EQ(app.shortcut_service.calls,
            (Calls{kCtrlShiftM, "register 8+Space", "unregister 3+M", "unregister 8+Space"}));
  EXPECT_EQ(state.registered_shortcut.copy()->key, "M");
}

TEST(SetShortcut, HoldsOnlyTheShortcutLockAcrossTheService) {
  FakeApp app;
  NativeState state;
  testing::LockWatch watch(state);
  std::vector<std::string> held;
  // Logs the locks held at each service call.
  app.probe = [&](const std::string& operation) { held.push_back(operation + ": " + watch.held()); };
  ASSERT_TRUE(set_shortcut(app, state, "Ctrl+Shift+M").ok());
  ASSERT_TRUE(set_shortcut(app, state, "Ctrl+Shift+N").ok());
  // Only the shortcut lock is held across each call, and none is held afterwards.
  EXPECT_EQ(held, (Calls{"register: shortcut", "register: shortcut", "unregister: shortcut"}));
  EXPECT_EQ(watch.held(), "");
}

}  // namespace
}  // namespace quillory
