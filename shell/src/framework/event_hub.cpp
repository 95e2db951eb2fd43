/*
 * Keeps page subscriptions under one mutex, each keyed by window label, event name and a hub-wide
 * id. listen hands out ids from 1 upward, and unlisten and forget_window erase the matching
 * entries. emit copies the matching subscriptions under the lock, releases it, then delivers each
 * one through the injected callback.
 */
#include "framework/event_hub.h"

#include <algorithm>

namespace quillory::fw {

std::int64_t EventHub::listen(const std::string& window, const std::string& event, std::int64_t callback) {
  std::lock_guard lock(mutex_);
  const std::int64_t id = next_id_++;
  subscriptions_.push_back({window, event, callback, id});
  return id;
}

void EventHub::unlisten(const std::string& window, const std::string& event, std::int64_t id) {
  std::lock_guard lock(mutex_);
  // An id that belongs to another window or event matches nothing, so a page can drop only its own
  // subscriptions.
  std::erase_if(subscriptions_,
                [&](const Subscription& s) { return s.window == window && s.event == event && s.id == id; });
}

void EventHub::forget_window(const std::string& window) {
  std::lock_guard lock(mutex_);
  std::erase_if(subscriptions_, [&](const Subscription& s) { return s.window == window; });
}

void EventHub::emit(std::string_view event, const Json& payload, std::optional<std::string_view> only_window) {
  std::vector<Subscription> targets;
  {
    std::lock_guard lock(mutex_);
    for (const auto& s : subscriptions_) {
      if (s.event == event && (!only_window || s.window == *only_window)) targets.push_back(s);
    }
  }
  // Delivered outside the lock: a callback may subscribe or emit in turn.
  for (const auto& s : targets) {
    deliver_(s.window, s.callback, Json{{"event", s.event}, {"id", s.id}, {"payload", payload}});
  }
}

}  // namespace quillory::fw
