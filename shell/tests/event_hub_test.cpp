/*
 * Tests EventHub's subscription bookkeeping: listen records a window, an event name and a callback
 * number and returns an id. emit hands each matching subscription to the sink in listen order, or
 * only those of one named window when a window is given. Each message carries the event, the
 * subscription id and the payload, while unlisten and forget_window end subscriptions.
 */
#include "framework/event_hub.h"

#include <gtest/gtest.h>

namespace quillory::fw {
namespace {

struct Delivery {
  std::string window;
  std::int64_t callback;
  Json message;
};

TEST(EventHub, DeliversToSubscriptionsOfTheEventUntilTheyEnd) {
  std::vector<Delivery> delivered;
  EventHub hub([&](const std::string& w, std::int64_t cb, const Json& m) { delivered.push_back({w, cb, m}); });
  const auto main_id = hub.listen("main", "quillory:settings", 11);
  hub.listen("assistant", "quillory:settings", 21);
  hub.listen("assistant", "quillory:auto", 22);

  hub.emit("quillory:settings", Json{{"mode", "manual"}});
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].window, "main");
  EXPECT_EQ(delivered[0].message,
            (Json{{"event", "quillory:settings"}, {"id", main_id}, {"payload", {{"mode", "manual"}}}}));
  EXPECT_EQ(delivered[1].callback, 21);

  delivered.clear();
  // Only the assistant listens to quillory:auto, so naming main delivers nothing.
  hub.emit("quillory:auto", true, "main");
  EXPECT_TRUE(delivered.empty()) << "only the named window";
  hub.emit("quillory:auto", true, "assistant");
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].callback, 22);

  delivered.clear();
  hub.unlisten("main", "quillory:settings", main_id);
  // Ending main's one subscription and dropping every assistant subscription leaves nothing for
  // either event.
  hub.forget_window("assistant");
  hub.emit("quillory:settings", 1);
  hub.emit("quillory:auto", 1);
  EXPECT_TRUE(delivered.empty());
}

}  // namespace
}  // namespace quillory::fw
