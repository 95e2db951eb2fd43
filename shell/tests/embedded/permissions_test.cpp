/*
 * Tests the permission table built from the embedded JSON and the checks made against it.
 * check_plugin_call looks up a command and the calling window's grants: if it is allowed, it
 * returns the URL scope merged from those grants; otherwise it returns a "not allowed in the
 * window" message. url_allowed and matches_url_pattern then decide whether a URL fits that scope.
 * built_table parses the table once and every test shares it. service_origin reads the embedded
 * app config, so the expected patterns follow whatever origin that config holds rather than a
 * copied constant.
 */
#include "framework/permissions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "embedded/asset_table.h"
#include "framework/context.h"

namespace quillory::fw {
namespace {

// A function-local static is initialised once, on first use, and C++ makes that initialisation
// thread-safe; a parse failure shows up as a failed expectation with the parser's message.
const PermissionTable& built_table() {
  static const PermissionTable table = [] {
    auto parsed = parse_permission_table(*parse_json(embedded_permissions_json()));
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return std::move(parsed).value();
  }();
  return table;
}

std::string service_origin() { return parse_app_config(*parse_json(embedded_config_json())).value().service_origin; }

// Always checks as a call from the program's own page, so the window is the only thing that
// varies.
bool allowed(const std::string& command, const std::string& window) {
  return check_plugin_call(built_table(), command, window, PageOrigin::Own).ok();
}

// This test and the next both count to 113, so every listed name is granted and the table holds
// exactly those names, provided the listed names are distinct.
TEST(PermissionTable, GrantsEveryDefaultCommandToBothWindowsAndOpenUrlTwice) {
  const PermissionTable& table = built_table();
  ASSERT_EQ(table.commands.size(), 113u);
  // Windows are compared as the sorted list "assistant", "main"; a grant with a scope of zero or
  // none counts as no scope.
  for (const auto& [command, grants] : table.commands) {
    if (command == "plugin:opener|open_url") continue;
    ASSERT_EQ(grants.size(), 1u) << command;
    EXPECT_EQ(grants[0].windows, (std::vector<std::string>{"assistant", "main"})) << command;
    EXPECT_TRUE(grants[0].webviews.empty()) << command;
    EXPECT_EQ(grants[0].origin, PageOrigin::Own) << command;
    EXPECT_FALSE(grants[0].scope) << command;
  }

  // open_url is the one command with two grants: the first is main only with scope 1, and the
  // second covers both windows with scope 2.
  const auto& open_url = table.commands.at("plugin:opener|open_url");
  ASSERT_EQ(open_url.size(), 2u);
  EXPECT_EQ(open_url[0].windows, std::vector<std::string>{"main"});
  EXPECT_EQ(open_url[0].scope, 1);
  EXPECT_EQ(open_url[1].windows, (std::vector<std::string>{"assistant", "main"}));
  EXPECT_EQ(open_url[1].scope, 2);

  const std::string origin = service_origin();
  // Scopes are stored once and keyed by the numbers grants refer to; the second UrlScope list is
  // empty here, and url_allowed treats that list as URLs to refuse.
  ASSERT_EQ(table.scopes.size(), 2u);
  EXPECT_EQ(table.scopes.at(1), (UrlScope{{origin + "/native/connect*"}, {}}));
  EXPECT_EQ(table.scopes.at(2), (UrlScope{{origin + "/*"}, {}}));
}

TEST(PermissionTable, BothWindowsMayCallEveryCommandOfTheGrantedSets) {
  const std::map<std::string, std::string> granted = {
      {"app",
       "bundle_type identifier name register_listener remove_listener supports_multiple_windows version "
       "framework_version"},
      {"autostart", "disable enable is_enabled"},
      {"event", "emit emit_to listen unlisten"},
      {"image", "from_bytes from_path new rgba size"},
      {"menu",
       "append create_default get insert is_checked is_enabled items new popup prepend remove remove_at "
       "set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
       "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
      {"notification",
       "batch cancel check_permissions create_channel delete_channel get_active get_pending "
       "is_permission_granted list_channels notify permission_state register_action_types "
       "register_listener remove_active remove_listener request_permission show"},
      {"opener", "open_url"},
      {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
      {"resources", "close"},
      {"tray",
       "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
       "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
      {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
      {"window",
       "activity_name available_monitors current_monitor cursor_position get_all_windows inner_position "
       "inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled "
       "is_focused is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable "
       "is_visible monitor_from_point outer_position outer_size primary_monitor scale_factor "
       "scene_identifier theme title"},
  };
  std::size_t count = 0;
  for (const auto& [ns, commands] : granted) {
    std::istringstream words(commands);
    // count is bumped in the loop's increment, so it goes up once per word read and ends equal to
    // the number of commands checked.
    for (std::string command; words >> command; ++count) {
      const std::string name = "plugin:" + ns + "|" + command;
      EXPECT_TRUE(allowed(name, "main")) << name;
      EXPECT_TRUE(allowed(name, "assistant")) << name;
    }
  }
  EXPECT_EQ(count, 113u);
}

TEST(PermissionTable, RefusesWhatNoCapabilityGrants) {
  // Some names here belong to granted namespaces but were never granted; others are malformed (no
  // command after the namespace, an extra "core:", a capital letter, a missing "plugin:" prefix)
  // or are not plugin calls at all, and every one gets the same message.
  for (const char* name : {"plugin:global-shortcut|is_registered",
                           "plugin:global-shortcut|register",
                           "plugin:global-shortcut|register_all",
                           "plugin:global-shortcut|unregister",
                           "plugin:global-shortcut|unregister_all",
                           "plugin:window|show",
                           "plugin:window|hide",
                           "plugin:window|close",
                           "plugin:window|set_position",
                           "plugin:window|set_size",
                           "plugin:window|set_focus",
                           "plugin:window|set_title",
                           "plugin:window|set_always_on_top",
                           "plugin:webview|create_webview_window",
                           "plugin:webview|webview_close",
                           "plugin:opener|reveal_item_in_dir",
                           "plugin:opener|open_path",
                           "plugin:app|exit",
                           "plugin:app|app_show",
                           "plugin:app|app_hide",
                           "plugin:app|set_app_theme",
                           "plugin:updater|check",
                           "plugin:updater|download_and_install",
                           "plugin:event",
                           "plugin:core:event|emit",
                           "plugin:Event|emit",
                           "event|emit",
                           "settings_get"}) {
    for (const char* window : {"main", "assistant"}) {
      auto outcome = check_plugin_call(built_table(), name, window, PageOrigin::Own);
      ASSERT_FALSE(outcome.ok()) << name << " in " << window;
      EXPECT_EQ(outcome.error(), std::string(name) + " is not allowed in the window \"" + window + "\"");
    }
  }
  // Window labels match exactly and case-sensitively, so an unknown label or "Main" gets no grant.
  EXPECT_FALSE(allowed("plugin:window|title", "other"));
  EXPECT_FALSE(allowed("plugin:window|title", "Main"));
  // Even a granted command is refused when the page is not the program's own.
  EXPECT_FALSE(check_plugin_call(built_table(), "plugin:window|title", "main", PageOrigin::Foreign).ok());
}

// The scope merged from every grant the calling window has.
UrlScope scope_in(const std::string& window) {
  // value() is only meaningful because both windows hold at least one open_url grant; a refused
  // call would carry an error instead of a scope.
  return check_plugin_call(built_table(), "plugin:opener|open_url", window, PageOrigin::Own).value();
}

TEST(OpenUrlScope, AdmitsThePagesOfTheServiceOriginAndNothingElse) {
  const std::string origin = service_origin();
  const std::string host_port = origin.substr(origin.find("://") + 3);
  struct Case {
    std::string url;
    bool allowed;
  };
  // Each look-alike fails because every pattern continues with "/" straight after the origin, so a
  // longer port, a longer host or a user-info "@" can't match; only the origin's own scheme
  // passes, and a leading space already breaks the prefix.
  const Case cases[] = {
      {origin + "/privacy", true},
      {origin + "/account", true},
      {origin + "/privacy#changes-contact", true},
      {origin + "/words/serene?from=app#top", true},
      {origin + "/native/connect?challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&state=x", true},
      {origin + "/", true},
      {"http://127.0.0.2:47823/privacy", false},
      {"http://localhost/privacy", false},
      {origin + "0/privacy", false},               // another port that begins alike
      {origin + ".example.com/privacy", false},    // another host that begins alike
      {origin + "@example.com/privacy", false},    // the origin as a user name
      {"ftp://" + host_port + "/privacy", false},  // another scheme, same host and port
      {"https://" + host_port + "/privacy", origin.starts_with("https://")},
      {"http://" + host_port + "/privacy", origin.starts_with("http://")},
      {"mailto:hello@quillory.app", false},
      {"tel:+15550100", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {" " + origin + "/privacy", false},
      {"", false},
  };
  for (const char* window : {"main", "assistant"}) {
    const UrlScope scope = scope_in(window);
    for (const Case& c : cases) EXPECT_EQ(url_allowed(scope, c.url), c.allowed) << c.url << " in " << window;
  }
}

TEST(OpenUrlScope, TheMainWindowHasBothPatternsTheAssistantOne) {
  const std::string origin = service_origin();
  EXPECT_EQ(scope_in("main"), (UrlScope{{origin + "/native/connect*", origin + "/*"}, {}}));
  EXPECT_EQ(scope_in("assistant"), (UrlScope{{origin + "/*"}, {}}));
}

TEST(UrlPattern, StarStandsForAnyRunOfCharacters) {
  struct Case {
    const char* pattern;
    const char* url;
    bool matches;
  };
  const Case cases[] = {
      {"https://a.test/*", "https://a.test/", true},
      {"https://a.test/*", "https://a.test/x/y?q=1#f", true},
      {"https://a.test/*", "https://a.test", false},
      {"https://a.test/native/connect*", "https://a.test/native/connect", true},
      {"https://a.test/native/connect*", "https://a.test/native/connected?x", true},
      {"https://a.test/native/connect*", "https://a.test/native/conn", false},
      {"https://a.test/x", "https://a.test/x", true},
      {"https://a.test/x", "https://a.test/xy", false},
      {"*", "", true},
      {"a*b*c", "aXbYbZc", true},  // the second star has to back up past a "b"
      {"a*b*c", "aXbYbZ", false},
      {"*.test/*", "https://a.test/", true},
      {"https://A.test/*", "https://a.test/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matches_url_pattern(c.pattern, c.url), c.matches) << c.pattern << " " << c.url;

  // A URL that matches an entry in the second list is refused even though the first list admits
  // it.
  EXPECT_FALSE(url_allowed({{"https://a.test/*"}, {"https://a.test/private*"}}, "https://a.test/private/1"));
  EXPECT_TRUE(url_allowed({{"https://a.test/*"}, {"https://a.test/private*"}}, "https://a.test/public"));
  // An empty scope admits nothing.
  EXPECT_FALSE(url_allowed({}, "https://a.test/"));
}

TEST(PermissionTable, ParsingRefusesATableThatCannotBeTrusted) {
  // This grant is valid on its own; with() copies it, replaces one key and wraps it in a table
  // with no scopes.
  const Json grant = {{"windows", {"main"}}, {"webviews", Json::array()}, {"origin", "local"}, {"scope", nullptr}};
  auto with = [&](const std::string& key, const Json& value) {
    Json g = grant;
    g[key] = value;
    return Json{{"commands", {{"plugin:app|name", {g}}}}, {"scopes", Json::object()}};
  };
  EXPECT_TRUE(parse_permission_table(with("scope", nullptr)).ok());
  for (const Json& table :
       {with("scope", 3), with("origin", "remote"), with("windows", "main"), Json{{"commands", Json::object()}}}) {
    auto parsed = parse_permission_table(table);
    ASSERT_FALSE(parsed.ok()) << table.dump();
    EXPECT_TRUE(parsed.error().starts_with("The built-in permission table is invalid: ")) << parsed.error();
  }
}

}  // namespace
}  // namespace quillory::fw
