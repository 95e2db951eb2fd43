#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace quillory::testing {

// Polls until the condition holds or five seconds have passed; whether it held.
inline bool wait_for(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace quillory::testing
