#include "main/dispatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "fake_app.h"

namespace quillory {
namespace {

using testing::FakeApp;

struct Answer {
  bool handled = false;
  std::optional<fw::Reply> reply;  // nothing: not answered within the wait
  std::optional<std::thread::id> answered_on;
};

// Dispatches one call and waits a little for its answer, which may come from another thread.
Answer call(FakeApp& app, NativeState& state, const std::string& name, const Json& args) {
  auto promise = std::make_shared<std::promise<std::pair<fw::Reply, std::thread::id>>>();
  auto answered = std::make_shared<std::atomic_bool>(false);
  fw::Call c{name, args, "main", [promise, answered](fw::Reply r) {
               if (!answered->exchange(true)) promise->set_value({std::move(r), std::this_thread::get_id()});
             }};
  Answer answer;
  answer.handled = dispatch_command(app, state, c);
  if (!answer.handled) return answer;
  auto future = promise->get_future();
  if (future.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
    auto [reply, thread] = future.get();
    answer.reply = std::move(reply);
    answer.answered_on = thread;
  }
  return answer;
}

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
  const std::vector<Case> cases = {
      {"settings_set", Json::object(), false, "Command settings_set is missing its argument settings"},
      {"settings_set", Json::array(), false, "Command settings_set is missing its argument settings"},
      {"settings_set", Json{{"settings", nullptr}}, false, "Invalid settings"},
      {"settings_set", Json{{"settings", {{"mode", "manual"}}}, {"extra", 1}}, true, nullptr},
      {"settings_get", Json{{"extra", 1}}, true, R"({"mode":"manual"})"},
      {"set_shortcut", Json::object(), false, "Command set_shortcut is missing its argument shortcut"},
      {"set_shortcut", Json{{"shortcut", nullptr}}, false, "Command set_shortcut needs a string for its argument shortcut"},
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
  app.add_window("assistant");
  for (const Case& c : cases) {
    const std::string name = std::string(c.command) + " " + c.args.dump();
    auto answer = call(app, state, c.command, c.args);
    ASSERT_TRUE(answer.handled) << name;
    ASSERT_TRUE(answer.reply) << name;
    EXPECT_EQ(answer.reply->ok, c.ok) << name;
    EXPECT_EQ(answer.reply->value, c.value) << name;
  }
  EXPECT_EQ(app.shortcut_service.calls, (std::vector<std::string>{"register 3+M"}));
}

TEST(Dispatch, StoreCommandsAnswerFromTheRuntime) {
  FakeApp app;
  NativeState state;
  for (const char* command : {"store_startup", "store_notification"}) {
    auto answer = call(app, state, command, Json{{"enabled", true}, {"show", false}, {"enabledMessage", true}});
    ASSERT_TRUE(answer.reply) << command;
    EXPECT_NE(answer.answered_on, std::this_thread::get_id()) << command;
  }
}

TEST(Dispatch, RestartIsNeverAnswered) {
  FakeApp app;
  NativeState state;
  std::optional<fw::Reply> reply;
  fw::Call c{"restart_app", Json::object(), "main", [&reply](fw::Reply r) { reply = std::move(r); }};
  EXPECT_TRUE(dispatch_command(app, state, c));
  EXPECT_EQ(app.restarts, 1);
  EXPECT_FALSE(reply.has_value());
}

}  // namespace
}  // namespace quillory
