#pragma once
// A held key repeats: the X server sends its press again and again, alone
// (detectable autorepeat) or each time after a release with the same time
// stamp. One press, one shortcut: this tells the new presses from the repeats.
#include <cstdint>
#include <map>
#include <optional>

namespace quillory::fw {

class HeldKeys {
 public:
  // Whether this press is a new one, not a repeat of a key still held.
  bool press(std::uint8_t keycode, std::uint32_t time);
  void release(std::uint8_t keycode, std::uint32_t time);

 private:
  struct Key {
    bool down = false;
    std::optional<std::uint32_t> released_at;  // since the last press
  };
  std::map<std::uint8_t, Key> keys_;
};

}  // namespace quillory::fw
