#include "main/dispatch.h"

#include <gtest/gtest.h>

#include "fake_app.h"

namespace quillory {
namespace {

using testing::FakeApp;

struct Answer {
  bool handled;
  std::optional<fw::Reply> reply;
};

Answer call(FakeApp& app, NativeState& state, const std::string& name, const Json& args) {
  std::optional<fw::Reply> reply;
  fw::Call c{name, args, "main", [&reply](fw::Reply r) { reply = std::move(r); }};
  const bool handled = dispatch_command(app, state, c);
  return {handled, reply};
}

TEST(Dispatch, NamesAreMatchedWhole) {
  FakeApp app;
  NativeState state;
  for (const char* name : {"Settings_get", "settings_get ", "settings", "", "plugin:event|listen"}) {
    EXPECT_FALSE(call(app, state, name, Json::object()).handled) << name;
  }
  auto answer = call(app, state, "settings_get", Json{{"extra", 1}});
  ASSERT_TRUE(answer.handled);
  EXPECT_TRUE(answer.reply->ok);
  EXPECT_EQ(answer.reply->value, nullptr);
}

TEST(Dispatch, SettingsSetDecodesItsArgument) {
  FakeApp app;
  NativeState state;
  auto missing = call(app, state, "settings_set", Json::object());
  ASSERT_FALSE(missing.reply->ok);
  EXPECT_EQ(missing.reply->value, "Command settings_set is missing its argument settings");
  EXPECT_EQ(call(app, state, "settings_set", Json::array()).reply->value,
            "Command settings_set is missing its argument settings");

  auto null = call(app, state, "settings_set", Json{{"settings", nullptr}});
  EXPECT_FALSE(null.reply->ok);
  EXPECT_EQ(null.reply->value, "Invalid settings");

  auto stored = call(app, state, "settings_set", Json{{"settings", {{"mode", "manual"}}}});
  EXPECT_TRUE(stored.reply->ok);
  EXPECT_EQ(stored.reply->value, nullptr);
  EXPECT_EQ(call(app, state, "settings_get", nullptr).reply->value, R"({"mode":"manual"})");
}

}  // namespace
}  // namespace quillory
