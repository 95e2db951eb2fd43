#pragma once
// The bench's own connection to the display: a window's map notifications and
// synthetic key presses, as the X server sees them.
#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  bool ok() const { return connection_ != nullptr; }

  // A top-level client window with exactly this title, at any depth under the root.
  std::optional<xcb_window_t> find_window(const std::string& title);
  // From now on, map and unmap notifications of the window reach wait_for.
  void watch(xcb_window_t window);
  // Waits for the window's map (or unmap) notification; the moment it arrived.
  std::optional<std::chrono::steady_clock::time_point> wait_for(xcb_window_t window, bool mapped, int wait_ms);

  // Presses and releases the key with the modifiers held, given as key symbols.
  bool press(const std::vector<xcb_keysym_t>& modifiers, xcb_keysym_t key);

 private:
  std::optional<xcb_keycode_t> keycode(xcb_keysym_t sym);
  std::string title_of(xcb_window_t window);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
};
