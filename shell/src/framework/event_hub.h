#pragma once
// Page subscriptions to named events, and their delivery.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace quillory::fw {

class EventHub {
 public:
  // Hands one event message to a page callback of a window.
  using Deliver = std::function<void(const std::string& window, std::int64_t callback, const Json& message)>;

  explicit EventHub(Deliver deliver) : deliver_(std::move(deliver)) {}

  // The subscription's identifier, for unlisten.
  std::int64_t listen(const std::string& window, const std::string& event, std::int64_t callback);
  void unlisten(const std::string& window, const std::string& event, std::int64_t id);
  // A reloaded or destroyed page keeps no subscriptions.
  void forget_window(const std::string& window);

  // To every subscription of the event, or only those of one window label.
  void emit(std::string_view event, const Json& payload, std::optional<std::string_view> only_window = {});

 private:
  struct Subscription {
    std::string window;
    std::string event;
    std::int64_t callback;
    std::int64_t id;
  };

  Deliver deliver_;
  std::mutex mutex_;
  std::vector<Subscription> subscriptions_;
  std::int64_t next_id_ = 1;
};

}  // namespace quillory::fw
