#pragma once
// Tells which NativeState locks are held at a moment, by trying each from another thread.
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "commands/native_state.h"

namespace quillory::testing {

class LockWatch {
 public:
  explicit LockWatch(NativeState& state) : state_(state) {}

  // The held locks' names joined by " ", or "" when every lock is free.
  std::string held() {
    std::vector<std::string> names;
    check(
        "settings", [this] { (void)state_.current_settings.copy(); }, names);
    check(
        "capture", [this] { (void)state_.current_capture.copy(); }, names);
    check(
        "expected", [this] { (void)state_.expected_text.copy(); }, names);
    check(
        "shortcut", [this] { (void)state_.registered_shortcut.copy(); }, names);
    check(
        "credential", [this] { std::lock_guard lock(state_.credential_lock); }, names);
    std::string joined;
    for (const auto& n : names) joined += (joined.empty() ? "" : " ") + n;
    return joined;
  }

 private:
  void check(const char* name, std::function<void()> take, std::vector<std::string>& names) {
    auto attempt = std::async(std::launch::async, std::move(take));
    if (attempt.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready) return;
    names.emplace_back(name);
    waiting_.push_back(std::move(attempt));  // finishes once the holder lets go
  }

  NativeState& state_;
  std::vector<std::future<void>> waiting_;
};

}  // namespace quillory::testing
