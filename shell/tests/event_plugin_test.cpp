/*
 * Tests the event plugin, which turns the page's listen, emit, emit_to and unlisten commands into
 * calls on an EventHub. The fixture's hub sink flattens each delivery into "window callback
 * payload" so expected sequences can be compared as strings. Tests show emit going to every
 * listener, emit_to going only to the targeted label, and unlisten stopping deliveries. Malformed
 * arguments get an "Invalid arguments" reply naming the command, and nothing is delivered for
 * them.
 */
#include "framework/event_plugin.h"

#include <gtest/gtest.h>

#include "fake_app.h"
#include "plugin_call.h"

namespace quillory::fw {
namespace {

using testing::call_plugin;

class EventPluginTest : public ::testing::Test {
 protected:
  // Listens for quillory:auto with an Any target and returns the subscription id from the plugin's
  // reply, which unlisten later needs.
  std::int64_t listen(const std::string& window, std::int64_t handler) {
    auto answer =
        call_plugin(*plugin, app, "listen",
                    {{"event", "quillory:auto"}, {"target", {{"kind", "Any"}}}, {"handler", handler}}, window);
    return answer.reply->value.get<std::int64_t>();
  }
  // Always emits payload 7 from main; only the target varies between calls.
  Reply emit_to(const Json& target) {
    return *call_plugin(*plugin, app, "emit_to", {{"event", "quillory:auto"}, {"target", target}, {"payload", 7}},
                        "main")
                .reply;
  }

  testing::FakeApp app;
  std::vector<std::string> delivered;  // "window callback payload"
  EventHub hub{[this](const std::string& w, std::int64_t cb, const Json& m) {
    delivered.push_back(w + " " + std::to_string(cb) + " " + m["payload"].dump());
  }};
  // Declared after hub, so members are initialised in order and the hub already exists when the
  // plugin is built over it.
  std::unique_ptr<Plugin> plugin = event_plugin(hub);
};

TEST_F(EventPluginTest, EmitReachesBothWindowsAndEmitToOnlyTheNamedOne) {
  listen("main", 1);
  const auto assistant_id = listen("assistant", 2);

  EXPECT_TRUE(call_plugin(*plugin, app, "emit", {{"event", "quillory:auto"}, {"payload", "x"}}, "assistant").reply->ok);
  EXPECT_EQ(delivered, (std::vector<std::string>{"main 1 \"x\"", "assistant 2 \"x\""}));

  delivered.clear();
  // An AnyLabel target with a label reaches only that window's listeners.
  EXPECT_TRUE(emit_to({{"kind", "AnyLabel"}, {"label", "assistant"}}).ok);
  EXPECT_EQ(delivered, std::vector<std::string>{"assistant 2 7"});

  delivered.clear();
  EXPECT_TRUE(emit_to({{"kind", "Any"}}).ok);
  EXPECT_EQ(delivered.size(), 2u);

  delivered.clear();
  // unlisten takes the id that listen returned; after it, the assistant has no listener for the
  // event.
  EXPECT_TRUE(
      call_plugin(*plugin, app, "unlisten", {{"event", "quillory:auto"}, {"eventId", assistant_id}}, "assistant")
          .reply->ok);
  EXPECT_TRUE(emit_to({{"kind", "AnyLabel"}, {"label", "assistant"}}).ok);
  EXPECT_TRUE(delivered.empty());
}

TEST_F(EventPluginTest, RefusesArgumentsItCannotUse) {
  // A target must be an object with a kind, and AnyLabel also needs a string label; null, a bare
  // string, a label without a kind and a numeric label are all refused.
  for (const Json& target : {Json(nullptr), Json("assistant"), Json{{"label", "assistant"}}, Json{{"kind", "AnyLabel"}},
                             Json{{"kind", "AnyLabel"}, {"label", 3}}}) {
    EXPECT_EQ(emit_to(target).value, "Invalid arguments for event|emit_to") << target.dump();
  }
  // An empty event name is refused for listen, and emit without an event name is refused.
  EXPECT_EQ(call_plugin(*plugin, app, "listen", {{"event", ""}, {"handler", 1}}).reply->value,
            "Invalid arguments for event|listen");
  EXPECT_EQ(call_plugin(*plugin, app, "emit", {{"payload", 1}}).reply->value, "Invalid arguments for event|emit");
  EXPECT_TRUE(delivered.empty());
}

}  // namespace
}  // namespace quillory::fw
