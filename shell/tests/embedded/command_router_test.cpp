/*
 * Tests route_call, which takes a call's name, window and page origin and either hands it to the
 * program's own command handler, checks it against the embedded permission table and passes it to
 * a plugin, or refuses it with a message. The fixture registers three RecordingPlugins and an
 * on_command handler that claims two program commands and records who called them. call() builds a
 * Call whose responder stores the reply and expects every route to answer before route_call
 * returns. A foreign page is refused first. An ungranted command is refused before any plugin is
 * asked, so a plugin that would handle it still never sees it.
 */
#include "framework/command_router.h"

#include <gtest/gtest.h>

#include "embedded/asset_table.h"
#include "fake_app.h"

namespace quillory::fw {
namespace {

using testing::FakeApp;

// Answers the commands it was given with the scope that came with the call.
class RecordingPlugin : public Plugin {
 public:
  RecordingPlugin(std::string name, std::vector<std::string> commands)
      : name_(std::move(name)), commands_(std::move(commands)) {}
  std::string name() const override { return name_; }
  // Returning false for a command outside the list is what lets the router tell "not supported"
  // apart from a handled call; the reply echoes scope.allow so tests can see which URL scope the
  // router attached.
  bool handle(App&, const std::string& command, Call& call) override {
    if (std::find(commands_.begin(), commands_.end(), command) == commands_.end()) return false;
    call.respond(Reply::success(Json{{"command", command}, {"allow", call.scope.allow}}));
    return true;
  }

 private:
  std::string name_;
  std::vector<std::string> commands_;
};

class Router : public ::testing::Test {
 protected:
  Router() {
    plugins.push_back(std::make_unique<RecordingPlugin>("opener", std::vector<std::string>{"open_url"}));
    // "menu" handles no command at all, so a granted menu call reaches a plugin that declines it.
    plugins.push_back(std::make_unique<RecordingPlugin>("menu", std::vector<std::string>{}));
    plugins.push_back(std::make_unique<RecordingPlugin>("updater", std::vector<std::string>{"check"}));
  }

  Reply call(const std::string& name, const std::string& window = "main", PageOrigin origin = PageOrigin::Own) {
    std::optional<Reply> reply;
    // The responder writes into the local optional by reference, so the reply is only seen if
    // route_call responds before it returns.
    Call c{name, Json::object(), window, [&reply](Reply r) { reply = std::move(r); }, origin};
    route_call(app, table, plugins, on_command, c);
    EXPECT_TRUE(reply.has_value()) << name;
    // If no reply came, the failed expectation above is reported and a placeholder failure keeps
    // the test running.
    return reply.value_or(Reply::failure("no reply"));
  }

  FakeApp app;
  PermissionTable table = parse_permission_table(*parse_json(embedded_permissions_json())).value();
  std::vector<std::unique_ptr<Plugin>> plugins;
  std::vector<std::string> program_calls;
  // Only restart_app and credential_get are claimed; every other name returns false so the router
  // goes on to the plugin path.
  CommandHandler on_command = [this](App&, Call& c) {
    if (c.name != "restart_app" && c.name != "credential_get") return false;
    program_calls.push_back(c.window + " " + c.name);
    c.respond(Reply::success(nullptr));
    return true;
  };
};

TEST_F(Router, ProgramCommandsSkipThePermissionCheckInBothWindows) {
  EXPECT_TRUE(call("restart_app", "assistant").ok);
  EXPECT_TRUE(call("credential_get", "main").ok);
  EXPECT_EQ(program_calls, (std::vector<std::string>{"assistant restart_app", "main credential_get"}));
  // "nope" is not claimed by on_command and has no "plugin:" prefix, so it gets the
  // unknown-command message rather than a permission error.
  EXPECT_EQ(call("nope").value, "Unknown command: nope");
}

TEST_F(Router, APluginCallRunsWithTheScopesOfItsWindowsGrants) {
  const std::string origin = parse_app_config(*parse_json(embedded_config_json())).value().service_origin;
  // Main holds two open_url grants, the narrower /native/connect* one first, and the allow list
  // keeps that grant order; the assistant holds only the second.
  EXPECT_EQ(call("plugin:opener|open_url", "main").value["allow"], (Json{origin + "/native/connect*", origin + "/*"}));
  EXPECT_EQ(call("plugin:opener|open_url", "assistant").value["allow"], Json{origin + "/*"});
}

TEST_F(Router, RefusesUngrantedCommandsAndSaysWhatIsNotSupported) {
  // A service that exists is still out of reach without a grant.
  EXPECT_EQ(call("plugin:updater|check").value, "plugin:updater|check is not allowed in the window \"main\"");
  EXPECT_EQ(call("plugin:window|show", "assistant").value,
            "plugin:window|show is not allowed in the window \"assistant\"");
  // Menu and path are both granted, so the check passes: menu's plugin declines "new" and no
  // plugin is named "path", giving "not supported" in both cases.
  EXPECT_EQ(call("plugin:menu|new").value, "plugin:menu|new is not supported by this program");
  EXPECT_EQ(call("plugin:path|join").value, "plugin:path|join is not supported by this program");
}

// The origin check comes before everything else, so program commands, plugin calls and unknown
// names all get the same refusal.
TEST_F(Router, RefusesEveryCallFromAPageThatIsNotTheProgramsOwn) {
  for (const char* name : {"plugin:opener|open_url", "plugin:event|emit", "restart_app", "nope"}) {
    EXPECT_EQ(call(name, "main", PageOrigin::Foreign).value,
              "Refused: the call does not come from the program's own page")
        << name;
  }
  // An empty list shows that on_command never ran for a foreign page.
  EXPECT_TRUE(program_calls.empty());
}

}  // namespace
}  // namespace quillory::fw
