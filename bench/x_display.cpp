/*
 * Wraps one XCB connection to the default display. It finds a window by title through a
 * depth-first walk of the window tree, subscribes to its structure events, waits up to a deadline
 * for its map or unmap notification, and types keys through the XTEST extension. Every reply XCB
 * allocates goes through own so that it is released with free. A failed connect leaves connection_
 * null, and the other methods use it unchecked, so ok() comes first. watch must run before
 * wait_for, or the notifications never reach this connection.
 */
#include "x_display.h"

#include <poll.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Ties an XCB reply, which must be released with free, to a unique_ptr; a null reply gives an
// empty pointer, which callers treat as a failed request.
template <class T>
std::unique_ptr<T, decltype(&std::free)> own(T* reply) {
  return {reply, &std::free};
}

}  // namespace

XDisplay::XDisplay() {
  connection_ = xcb_connect(nullptr, nullptr);
  // xcb_connect returns a connection object even when it fails; the failure shows only as its
  // error state, and that object must still be disconnected.
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return;
  }
  // The first screen's root is where find_window starts its walk and the window that press names
  // in its fake events.
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

XDisplay::~XDisplay() {
  if (connection_) xcb_disconnect(connection_);
}

std::string XDisplay::title_of(xcb_window_t window) {
  // Asks for up to 256 four-byte units of WM_NAME, of any type, without deleting it; a failed
  // request gives an empty title.
  auto reply = own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      nullptr));
  if (!reply) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::optional<xcb_window_t> XDisplay::find_window(const std::string& title) {
  // A stack, so the last child pushed is visited next; the root is only expanded, never compared,
  // and the first match in this order is returned.
  std::vector<xcb_window_t> pending{root_};
  while (!pending.empty()) {
    const xcb_window_t window = pending.back();
    pending.pop_back();
    if (window != root_ && title_of(window) == title) return window;
    auto tree = own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    // A window that vanished during the walk fails its query and is skipped with its subtree.
    if (!tree) continue;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    pending.insert(pending.end(), children, children + xcb_query_tree_children_length(tree.get()));
  }
  return std::nullopt;
}

void XDisplay::watch(xcb_window_t window) {
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
}

std::optional<std::chrono::steady_clock::time_point> XDisplay::wait_for(xcb_window_t window, bool mapped, int wait_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  const std::uint8_t wanted = mapped ? XCB_MAP_NOTIFY : XCB_UNMAP_NOTIFY;
  for (;;) {
    while (auto event = own(xcb_poll_for_event(connection_))) {
      // The top bit of response_type marks events sent by SendEvent; masking it off lets those
      // match as well.
      const std::uint8_t kind = event->response_type & 0x7f;
      // Map and unmap notify events keep the window at the same offset, so the map layout reads
      // both; events of other kinds or windows are freed and dropped.
      if (kind == wanted && reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window == window) {
        // The time is when this process dequeues the event, not a server timestamp.
        return std::chrono::steady_clock::now();
      }
    }
    // Queued events are drained before the deadline is checked, so with wait_ms 0 an event already
    // received still counts.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(connection_)) return std::nullopt;
    // Sleeps until the socket is readable or the time left runs out, then the loop drains and
    // checks again.
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
}

std::optional<xcb_keycode_t> XDisplay::keycode(xcb_keysym_t sym) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  // Keycodes span min to max inclusive, e.g. 8 to 255 gives 248 rows.
  const std::uint8_t count = setup->max_keycode - setup->min_keycode + 1;
  auto map = own(xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
  if (!map || map->keysyms_per_keycode == 0) return std::nullopt;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  const int length = xcb_get_keyboard_mapping_keysyms_length(map.get());
  for (int i = 0; i < length; ++i) {
    // The reply holds keysyms_per_keycode symbols per keycode, so index i is row i /
    // keysyms_per_keycode: with 4 per keycode and min 8, index 9 is keycode 10. The first match in
    // any column wins.
    if (syms[i] == sym) return static_cast<xcb_keycode_t>(setup->min_keycode + i / map->keysyms_per_keycode);
  }
  return std::nullopt;
}

bool XDisplay::press(const std::vector<xcb_keysym_t>& modifiers, xcb_keysym_t key) {
  // Every keycode is resolved before any event is sent, so an unknown symbol returns false without
  // leaving a key held down.
  std::vector<xcb_keycode_t> codes;
  for (xcb_keysym_t sym : modifiers) {
    auto code = keycode(sym);
    if (!code) return false;
    codes.push_back(*code);
  }
  auto main_key = keycode(key);
  if (!main_key) return false;
  // Modifiers go down in the given order and come up in reverse, around one press and release of
  // the main key.
  for (xcb_keycode_t code : codes)
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
  xcb_test_fake_input(connection_, XCB_KEY_PRESS, *main_key, XCB_CURRENT_TIME, root_, 0, 0, 0);
  xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *main_key, XCB_CURRENT_TIME, root_, 0, 0, 0);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, root_, 0, 0, 0);
  }
  // The fake events reach the server only at this flush.
  xcb_flush(connection_);
  return true;
}
