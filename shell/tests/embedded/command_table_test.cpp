#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "commands/dispatch.h"
#include "fake_app.h"
#include "scratch_folder.h"

namespace quillory {
namespace {

// The file the build writes for the page's tests.
std::string table_text() { return testing::read_file(QUILLORY_COMMAND_TABLE); }

TEST(CommandTableFile, NamesEveryCommandWithItsKeysSortedInTheAgreedForm) {
  const std::string text = table_text();
  const Json table = Json::parse(text);
  EXPECT_EQ(text, table.dump(2) + "\n");  // two-space indents, a newline at the end
  ASSERT_EQ(table.size(), 1u);
  const Json& commands = table.at("commands");
  EXPECT_EQ(commands.size(), 19u);

  struct Case {
    const char* command;
    Json keys;
  };
  const std::vector<Case> cases = {
      {"apply_text", {"replacement", "undo"}},
      {"store_notification", {"enabledMessage", "show"}},  // decoded "show" first
      {"clear_capture", {"token"}},                        // optional keys are listed too
      {"native_status", Json::array()},
  };
  for (const Case& c : cases) EXPECT_EQ(commands.at(c.command), c.keys) << c.command;
}

// Arguments the page's text could not be read into fail at the first key decoded,
// before any body runs: that key is one the file lists for the command.
TEST(CommandTableFile, ListsTheKeysTheDispatcherDecodes) {
  testing::FakeApp app;
  NativeState state;
  for (const auto& [name, keys] : Json::parse(table_text()).at("commands").items()) {
    if (keys.empty()) continue;
    auto answer = std::make_shared<std::promise<fw::Reply>>();
    fw::Call call{name, Json(Json::value_t::discarded), "main", [answer](fw::Reply r) { answer->set_value(r); }};
    ASSERT_TRUE(dispatch_command(app, state, call)) << name;
    auto reply = answer->get_future();
    ASSERT_EQ(reply.wait_for(std::chrono::seconds(2)), std::future_status::ready) << name;
    const std::string message = reply.get().value.get<std::string>();

    const std::string lead = "Command " + name + " cannot read its argument ";
    ASSERT_TRUE(message.starts_with(lead)) << message;
    const std::string key = message.substr(lead.size(), message.find(':') - lead.size());
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << name << " decodes " << key;
  }
  EXPECT_EQ(app.restarts, 0);
}

}  // namespace
}  // namespace quillory
