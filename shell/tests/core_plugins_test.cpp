/*
 * Checks that the app plugin answers version, name and identifier from the application's facts,
 * that the window plugin answers window titles, and that each plugin leaves methods it does not
 * know unhandled.
 */
#include "framework/core_plugins.h"

#include <gtest/gtest.h>

#include "fake_app.h"
#include "plugin_call.h"

namespace quillory::fw {
namespace {

using testing::call_plugin;
using testing::FakeApp;

TEST(AppPlugin, AnswersTheApplicationsFacts) {
  FakeApp app;
  auto plugin = app_plugin();
  EXPECT_EQ(call_plugin(*plugin, app, "version", nullptr).reply->value, "0.1.2");
  EXPECT_EQ(call_plugin(*plugin, app, "name", nullptr).reply->value, "Quillory");
  EXPECT_EQ(call_plugin(*plugin, app, "identifier", nullptr).reply->value, "app.quillory.test");
  EXPECT_FALSE(call_plugin(*plugin, app, "bundle_type", nullptr).handled);
}

TEST(WindowPlugin, AnswersTheTitleOfTheCallingOrTheNamedWindow) {
  FakeApp app;
  app.add_window("main").window_title = "Quillory — A word closer";
  app.add_window("assistant");
  auto plugin = window_plugin();
  // Without a label the title is the calling window's, passed as the last argument; a label names
  // another window. An unknown label fails with its name, and a non-string label fails argument
  // decoding.
  EXPECT_EQ(call_plugin(*plugin, app, "title", Json::object(), "main").reply->value, "Quillory — A word closer");
  EXPECT_EQ(call_plugin(*plugin, app, "title", {{"label", "assistant"}}, "main").reply->value, "Quillory Assistant");

  auto gone = call_plugin(*plugin, app, "title", {{"label", "settings"}});
  EXPECT_FALSE(gone.reply->ok);
  EXPECT_EQ(gone.reply->value, "There is no window \"settings\"");
  EXPECT_EQ(call_plugin(*plugin, app, "title", {{"label", 1}}).reply->value, "Invalid arguments for window|title");
  EXPECT_FALSE(call_plugin(*plugin, app, "set_title", {{"title", "x"}}).handled);
}

}  // namespace
}  // namespace quillory::fw
