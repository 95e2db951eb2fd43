#pragma once
// A one-shot channel between two threads: one message at most, and a receive
// that waits a bounded time and tells a message apart from none.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace quillory::platform {

namespace one_shot_detail {
template <class T>
struct Slot {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<T> message;
  bool sender_gone = false;
};
}  // namespace one_shot_detail

template <class T>
class OneShotSender {
 public:
  explicit OneShotSender(std::shared_ptr<one_shot_detail::Slot<T>> slot) : slot_(std::move(slot)) {}
  OneShotSender(OneShotSender&&) noexcept = default;
  OneShotSender& operator=(OneShotSender&&) = delete;
  ~OneShotSender() { close(std::nullopt); }

  // A receiver that has stopped waiting never sees it; the message is dropped.
  void send(T message) && { close(std::move(message)); }

 private:
  void close(std::optional<T> message) {
    if (!slot_) return;
    {
      std::lock_guard lock(slot_->mutex);
      slot_->message = std::move(message);
      slot_->sender_gone = true;
    }
    slot_->changed.notify_all();
    slot_.reset();
  }
  std::shared_ptr<one_shot_detail::Slot<T>> slot_;
};

template <class T>
class OneShotReceiver {
 public:
  explicit OneShotReceiver(std::shared_ptr<one_shot_detail::Slot<T>> slot) : slot_(std::move(slot)) {}

  // The message, or nothing when the time passed or the sender ended without one.
  std::optional<T> receive_for(std::chrono::nanoseconds limit) {
    std::unique_lock lock(slot_->mutex);
    slot_->changed.wait_for(lock, limit, [this] { return slot_->sender_gone; });
    return std::move(slot_->message);
  }

 private:
  std::shared_ptr<one_shot_detail::Slot<T>> slot_;
};

template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> make_one_shot() {
  auto slot = std::make_shared<one_shot_detail::Slot<T>>();
  return {OneShotSender<T>(slot), OneShotReceiver<T>(slot)};
}

}  // namespace quillory::platform
