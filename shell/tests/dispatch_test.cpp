/*
 * Tests dispatch_command, which matches a call's name against its commands, decodes the arguments
 * and answers through the call's reply callback, sometimes from another thread. The call helper
 * turns that callback into a future, waits up to two seconds and records which thread answered.
 * The tables pin down the decoding rules: missing, wrong-type and unreadable arguments each get
 * their own message and extra keys are ignored. They also check that decoding failures come before
 * a command's body runs.
 */
#include "commands/dispatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "bridge_fixture.h"
#include "commands/pkce.h"
#include "fake_app.h"
#include "fake_credential_store.h"

namespace quillory {
namespace {

using testing::FakeApp;

// handled records whether dispatch claimed the name; answered_on records the thread that replied.
struct Answer {
  bool handled = false;
  std::optional<fw::Reply> reply;  // nothing: not answered within the wait
  std::optional<std::thread::id> answered_on;
};

// Dispatches one call and waits a little for its answer, which may come from another thread.
Answer call(FakeApp& app, NativeState& state, const std::string& name, const Json& args) {
  // The promise and flag are shared with the callback, which may run after this helper returns.
  // The flag lets only the first reply set the promise, since a second set_value would throw.
  auto promise = std::make_shared<std::promise<std::pair<fw::Reply, std::thread::id>>>();
  auto answered = std::make_shared<std::atomic_bool>(false);
  fw::Call c{name, args, "main", [promise, answered](fw::Reply r) {
               if (!answered->exchange(true)) promise->set_value({std::move(r), std::this_thread::get_id()});
             }};
  Answer answer;
  answer.handled = dispatch_command(app, state, c);
  // An unhandled name gets no reply, so there is nothing to wait for.
  if (!answer.handled) return answer;
  auto future = promise->get_future();
  if (future.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
    auto [reply, thread] = future.get();
    answer.reply = std::move(reply);
    answer.answered_on = thread;
  }
  return answer;
}

// Names must match exactly: another case, a trailing space or newline, a prefix of a command or a
// plugin-style name are all left unhandled.
TEST(Dispatch, NamesAreMatchedWhole) {
  FakeApp app;
  NativeState state;
  for (const char* name : {"Capture_text", "capture_text ", "Settings_get", "settings_get ", "settings", "",
                           "plugin:event|listen", "distribution_info\n"}) {
    EXPECT_FALSE(call(app, state, name, Json::object()).handled) << name;
  }
}

TEST(Dispatch, DecodesArgumentsInTableOrder) {
  struct Case {
    const char* command;
    Json args;
    bool ok;
    Json value;
  };
  const Json store = "This command requires the installed Microsoft Store edition.";
  // Cases run in order on one state, so settings_get reads back what settings_set stored, as
  // compact JSON text. Arguments that are not an object count as missing. Keys are checked in the
  // command's order and the first failure is reported, so store_notification reports show missing
  // before it looks at enabledMessage. Here distribution_info reports storeBuild false, and the
  // store commands fail with the store-only message once decoded.
  const std::vector<Case> cases = {
      {"settings_set", Json::object(), false, "Command settings_set is missing its argument settings"},
      {"settings_set", Json::array(), false, "Command settings_set is missing its argument settings"},
      {"settings_set", Json{{"settings", nullptr}}, false, "Invalid settings"},
      {"settings_set", Json{{"settings", {{"mode", "manual"}}}, {"extra", 1}}, true, nullptr},
      {"settings_get", Json{{"extra", 1}}, true, R"({"mode":"manual"})"},
      {"set_shortcut", Json::object(), false, "Command set_shortcut is missing its argument shortcut"},
      {"set_shortcut", Json{{"shortcut", nullptr}}, false,
       "Command set_shortcut needs a string for its argument shortcut"},
      {"set_shortcut", Json{{"shortcut", "Ctrl+Nope"}}, false, "Invalid shortcut"},
      {"set_shortcut", Json{{"shortcut", "CommandOrControl+Shift+M"}}, true, nullptr},
      {"distribution_info", Json{{"platform", "linux"}}, true, Json{{"platform", "windows"}, {"storeBuild", false}}},
      {"distribution_info", nullptr, true, Json{{"platform", "windows"}, {"storeBuild", false}}},
      {"show_assistant", Json::object(), true, nullptr},
      {"hide_assistant", Json::object(), true, nullptr},
      {"store_startup", Json::object(), false, store},
      {"store_startup", Json{{"enabled", nullptr}}, false, store},
      {"store_startup", Json{{"enabled", "yes"}}, false,
       "Command store_startup needs a boolean or null for its argument enabled"},
      {"store_notification", Json{{"show", true}}, false,
       "Command store_notification is missing its argument enabledMessage"},
      {"store_notification", Json{{"enabledMessage", 1}}, false,
       "Command store_notification is missing its argument show"},
      {"store_notification", Json{{"show", true}, {"enabledMessage", false}}, false, store},
      // Text the page sent that could not be read (nested too deeply) fails at the first key,
      // and commands without arguments do not mind.
      {"settings_set", Json(Json::value_t::discarded), false,
       "Command settings_set cannot read its argument settings: the arguments are not JSON or are nested too deeply"},
      {"store_startup", Json(Json::value_t::discarded), false,
       "Command store_startup cannot read its argument enabled: the arguments are not JSON or are nested too deeply"},
      {"distribution_info", Json(Json::value_t::discarded), true, Json{{"platform", "windows"}, {"storeBuild", false}}},
  };
  FakeApp app;
  NativeState state;
  // show_assistant and hide_assistant need this window to exist.
  app.add_window("assistant");
  for (const Case& c : cases) {
    const std::string name = std::string(c.command) + " " + c.args.dump();
    auto answer = call(app, state, c.command, c.args);
    ASSERT_TRUE(answer.handled) << name;
    ASSERT_TRUE(answer.reply) << name;
    EXPECT_EQ(answer.reply->ok, c.ok) << name;
    EXPECT_EQ(answer.reply->value, c.value) << name;
  }
  // Only the valid shortcut reached the shortcut service; the invalid one failed before any
  // registration.
  EXPECT_EQ(app.shortcut_service.calls, (std::vector<std::string>{"register 3+M"}));
}

TEST(Dispatch, DecodesTheBridgeAndCredentialCommandsBeforeTheyRun) {
  struct Case {
    const char* command;
    Json args;
    bool ok;
    Json value;
  };
  // apply_text decodes replacement before undo, and undo must be a boolean, with null refused.
  // capture_text with an unknown kind decodes, and the capture itself then refuses it.
  const std::vector<Case> cases = {
      {"apply_text", Json{{"replacement", "swift"}}, false, "Command apply_text is missing its argument undo"},
      {"apply_text", Json{{"replacement", "swift"}, {"undo", "true"}}, false,
       "Command apply_text needs a boolean for its argument undo"},
      {"apply_text", Json{{"replacement", "swift"}, {"undo", nullptr}}, false,
       "Command apply_text needs a boolean for its argument undo"},
      {"apply_text", Json::object(), false, "Command apply_text is missing its argument replacement"},
      {"apply_text", Json{{"undo", 1}}, false, "Command apply_text is missing its argument replacement"},
      {"capture_text", Json::object(), false, "Command capture_text is missing its argument kind"},
      {"capture_text", Json{{"kind", "later"}}, false, "Unknown assistance mode"},
      {"copy_text", Json{{"text", 5}}, false, "Command copy_text needs a string for its argument text"},
      {"clear_capture", Json{{"token", 5}}, false,
       "Command clear_capture needs a string or null for its argument token"},
      {"credential_set", Json::object(), false, "Command credential_set is missing its argument token"},
      {"credential_set", Json{{"token", "short"}}, false, "Invalid account credential"},
      {"credential_clear", Json{{"expected", false}}, false,
       "Command credential_clear needs a string or null for its argument expected"},
      {"credential_get", Json{{"extra", 1}}, true, nullptr},
      {"native_status", Json::object(), true, Json{{"granted", true}}},
      {"request_permission", Json::object(), true, Json{{"granted", true}}},
  };
  FakeApp app;
  testing::StandInBridge bridge(app);
  bridge.script({{"field", {{"text", "fox"}}}});
  testing::FakeCredentialStore store;
  NativeState state;
  const Json held = {{"token", "held"}};
  state.current_capture.replace(held);
  state.expected_text.replace("after");
  for (const Case& c : cases) {
    const std::string name = std::string(c.command) + " " + c.args.dump();
    auto answer = call(app, state, c.command, c.args);
    ASSERT_TRUE(answer.handled && answer.reply) << name;
    EXPECT_EQ(answer.reply->ok, c.ok) << name;
    EXPECT_EQ(answer.reply->value, c.value) << name;
  }
  // Nothing that failed to decode changed the capture or the undo text.
  EXPECT_EQ(state.current_capture.copy(), held);
  EXPECT_EQ(state.expected_text.copy(), "after");
  EXPECT_EQ(store.uses, 1);  // credential_get alone reached the store
}

// For clear_capture a missing or null token clears the held capture and only "other" keeps it. For
// credential_clear a missing expected removes whatever is stored and answers true. pkce_generate
// needs no arguments.
TEST(Dispatch, OptionalKeysMayBeAbsentOrNull) {
  FakeApp app;
  testing::FakeCredentialStore store;
  NativeState state;
  for (const Json& args : {Json::object(), Json{{"token", nullptr}}, Json{{"token", "other"}}}) {
    state.current_capture.replace(Json{{"token", "held"}});
    auto answer = call(app, state, "clear_capture", args);
    ASSERT_TRUE(answer.reply) << args;
    EXPECT_EQ(answer.reply->ok, true) << args;
    EXPECT_EQ(answer.reply->value, nullptr) << args;
    EXPECT_EQ(state.current_capture.copy().has_value(), args.contains("token") && args["token"] == "other") << args;
  }

  store.secrets[{"app.quillory.test", "account"}] = "stored";
  auto cleared = call(app, state, "credential_clear", Json::object());
  EXPECT_EQ(cleared.reply->value, true);
  EXPECT_FALSE(store.stored("app.quillory.test"));

  auto pair = call(app, state, "pkce_generate", Json::object());
  ASSERT_TRUE(pair.reply->ok);
  EXPECT_EQ(pair.reply->value["challenge"], pkce_challenge(pair.reply->value["verifier"].get<std::string>()));
}

// Both replies arrive on a thread other than the test's.
TEST(Dispatch, StoreCommandsAnswerFromTheRuntime) {
  FakeApp app;
  NativeState state;
  for (const char* command : {"store_startup", "store_notification"}) {
    auto answer = call(app, state, command, Json{{"enabled", true}, {"show", false}, {"enabledMessage", true}});
    ASSERT_TRUE(answer.reply) << command;
    EXPECT_NE(answer.answered_on, std::this_thread::get_id()) << command;
  }
}

// A restart whose new process starts gets no reply; only a failure to start is answered, with its
// error text.
TEST(Dispatch, RestartIsAnsweredOnlyWhenTheNewProcessCannotStart) {
  FakeApp app;
  NativeState state;
  std::optional<fw::Reply> reply;
  fw::Call c{"restart_app", Json::object(), "main", [&reply](fw::Reply r) { reply = std::move(r); }};
  EXPECT_TRUE(dispatch_command(app, state, c));
  EXPECT_EQ(app.restarts, 1);
  EXPECT_FALSE(reply.has_value());

  app.restart_result.started = fail("Quillory could not restart: no such program");
  EXPECT_TRUE(dispatch_command(app, state, c));
  ASSERT_TRUE(reply.has_value());
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->value, Json("Quillory could not restart: no such program"));
}

// restart_result pairs the start outcome with whether the keys were lost. When they were lost,
// setting the same shortcut again reaches the service; when they were taken back, the unchanged
// shortcut is not registered again.
TEST(Dispatch, AFailedRestartThatLostTheKeysForgetsTheShortcutSoTheSameOneIsRegisteredAfresh) {
  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "keys lost" : "keys taken back");
    FakeApp app;
    NativeState state;
    ASSERT_TRUE(call(app, state, "set_shortcut", Json{{"shortcut", "Ctrl+Shift+M"}}).reply->ok);
    app.restart_result = {fail("Quillory could not restart: no such program"), lost};
    EXPECT_FALSE(call(app, state, "restart_app", Json::object()).reply->ok);

    app.shortcut_service.calls.clear();
    EXPECT_TRUE(call(app, state, "set_shortcut", Json{{"shortcut", "Ctrl+Shift+M"}}).reply->ok);
    EXPECT_EQ(app.shortcut_service.calls, lost ? std::vector<std::string>{"register 3+M"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace quillory
