/*
 * Checks setup_app and handle_tray_menu_event with a FakeApp. setup_app reads the settings file
 * into state.current_settings, keeping the result only when the whole text, apart from surrounding
 * white space, is one JSON object, and falling back to an empty object otherwise. It then builds
 * one tray icon, and it fails with no tray when the configuration folder's path fails. Tray events
 * are matched by exact id: open shows and focuses the main window, pause sets paused and emits
 * quillory:pause, and quit sets exit code 0.
 */
#include "commands/setup.h"

#include <gtest/gtest.h>

#include "commands/tray_menu.h"
#include "fake_app.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::write_file;

TEST(Setup, LoadsOnlyAWholeJsonObject) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file
    Json loaded;
  };
  // Over 20000 bytes, beyond what settings_set accepts, with unknown keys and a mode of the wrong
  // type; loading keeps all of it as parsed.
  const std::string big = "{\"x\":\"" + std::string(20000, 'a') + "\",\"unknown\":[1,{\"k\":null}],\"mode\":7}";
  const std::vector<Case> cases = {
      {"absent", "", Json::object()},
      {"array", "[1,2]", Json::object()},
      {"null", "null", Json::object()},
      {"number", "5", Json::object()},
      {"string", "\"{}\"", Json::object()},
      {"boolean", "true", Json::object()},
      {"not json", "mode=manual", Json::object()},
      {"stray character after the object", "{\"mode\":\"manual\"}x", Json::object()},
      {"not utf-8", "{\"mode\":\"\xFF\"}", Json::object()},
      {"object with white space", " \n{\"mode\":\"manual\"}\t\n", Json{{"mode", "manual"}}},
      {"big object of any keys", big, *parse_json(big)},
  };
  for (const Case& c : cases) {
    FakeApp app;
    NativeState state;
    if (!c.file.empty()) write_file(app.settings_file(), c.file);
    // Setup succeeds whatever the file holds; only the loaded settings differ.
    ASSERT_TRUE(setup_app(app, state).ok()) << c.name;
    EXPECT_EQ(state.current_settings.copy(), c.loaded) << c.name;
    EXPECT_EQ(app.trays.size(), 1u) << c.name;
  }
}

// A folder in the file's place reads as no settings, and setup still succeeds.
TEST(Setup, AFolderInPlaceOfTheFileIsIgnored) {
  FakeApp app;
  NativeState state;
  std::filesystem::create_directories(app.settings_file());
  ASSERT_TRUE(setup_app(app, state).ok());
  EXPECT_EQ(state.current_settings.copy(), Json::object());
}

// The tooltip stays "Quillory" whatever productName the settings hold. The tray image comes only
// from app.icon, with its RGBA bytes passed on as given.
TEST(Setup, BuildsTheTrayIconWithItsThreeItems) {
  FakeApp app;
  NativeState state;
  write_file(app.settings_file(), R"({"productName":"Other"})");
  ASSERT_TRUE(setup_app(app, state).ok());
  ASSERT_EQ(app.trays.size(), 1u);
  const fw::TrayIcon& tray = app.trays[0];
  EXPECT_EQ(tray.tooltip, "Quillory");
  ASSERT_EQ(tray.menu.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"open", "Open Quillory"}, {"pause", "Pause assistance"}, {"quit", "Quit Quillory"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(tray.menu[i].id, expected[i].first);
    EXPECT_EQ(tray.menu[i].text, expected[i].second);
    EXPECT_TRUE(tray.menu[i].enabled);
  }
  EXPECT_FALSE(tray.image.has_value());

  FakeApp with_icon;
  with_icon.icon = fw::Icon{1, 1, {1, 2, 3, 4}};
  ASSERT_TRUE(setup_app(with_icon, state).ok());
  ASSERT_TRUE(with_icon.trays.at(0).image.has_value());
  EXPECT_EQ(with_icon.trays[0].image->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(Setup, FailsWithThePathFailureAndBuildsNoTray) {
  FakeApp app;
  NativeState state;
  app.config_folder_result = fail("No configuration folder");
  auto outcome = setup_app(app, state);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "No configuration folder");
  EXPECT_TRUE(app.trays.empty());
}

// Pause sets paused to true each time rather than toggling it, keeps the other keys, and emits an
// event each time. Ids are case-sensitive, so "Quit" and unknown ids do nothing.
TEST(TrayMenu, ItemsOpenPauseAndQuit) {
  FakeApp app;
  NativeState state;
  state.current_settings.replace(Json{{"mode", "hybrid"}});
  auto& main = app.add_window("main");

  handle_tray_menu_event(app, state, "open");
  EXPECT_EQ(main.calls, (std::vector<std::string>{"show", "focus"}));

  handle_tray_menu_event(app, state, "pause");
  handle_tray_menu_event(app, state, "pause");
  EXPECT_EQ(state.current_settings.copy(), (Json{{"mode", "hybrid"}, {"paused", true}}));
  ASSERT_EQ(app.events.size(), 2u);
  for (const auto& e : app.events) {
    EXPECT_EQ(e.event, "quillory:pause");
    EXPECT_EQ(e.payload, Json(true));
    EXPECT_EQ(e.target, "");
  }

  handle_tray_menu_event(app, state, "Quit");
  handle_tray_menu_event(app, state, "other");
  EXPECT_FALSE(app.exit_code.has_value());
  handle_tray_menu_event(app, state, "quit");
  EXPECT_EQ(app.exit_code, 0);
}

// With no main window, open emits nothing.
TEST(TrayMenu, OpenWithoutAMainWindowDoesNothing) {
  FakeApp app;
  NativeState state;
  handle_tray_menu_event(app, state, "open");
  EXPECT_TRUE(app.events.empty());
}

}  // namespace
}  // namespace quillory
