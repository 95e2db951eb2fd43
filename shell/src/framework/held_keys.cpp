/*
 * Per-keycode state that tells new presses from autorepeats.
 */
#include "framework/held_keys.h"

namespace quillory::fw {

bool HeldKeys::press(std::uint8_t keycode, std::uint32_t time) {
  Key& key = keys_[keycode];
  // For example, a release at 500 followed by a press at 500 is a repeat, while a press at 501 is
  // new.
  const bool repeat = key.down || key.released_at == time;
  key.down = true;
  key.released_at.reset();
  return !repeat;
}

void HeldKeys::release(std::uint8_t keycode, std::uint32_t time) {
  Key& key = keys_[keycode];
  key.down = false;
  key.released_at = time;
}

}  // namespace quillory::fw
