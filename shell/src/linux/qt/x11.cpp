/*
 * X11 window helpers that talk to the X server directly through Qt's xcb connection. When the
 * application is not on X11, each one does nothing or returns nothing or false. Frame extents are
 * requested from the window manager with a client message and then polled from a property on the
 * window. The position helpers read and set the window's inside in physical pixels, bypassing Qt's
 * scaled coordinates. The taskbar helper edits the window's state property and, for a visible
 * window, also asks the window manager.
 */
#include "linux/qt/x11.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

namespace quillory::fw {
namespace {

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                       &std::free);
  // Gives XCB_ATOM_NONE on failure; every caller checks for it before using the atom.
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_connection_t* x11_connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

void send_to_window_manager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                            std::initializer_list<std::uint32_t> data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  std::copy(data.begin(), data.end(), event.data.data32);
  // The message goes to the root window with the substructure masks, which is how a window manager
  // receives requests about a client window.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

}  // namespace

std::optional<FrameExtents> await_frame_extents(QWidget& window) {
  xcb_connection_t* c = x11_connection();
  if (!c) return std::nullopt;
  const xcb_atom_t request = intern(c, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = intern(c, "_NET_FRAME_EXTENTS");
  if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // The request carries no data; the window manager answers by setting _NET_FRAME_EXTENTS on the
  // window.
  send_to_window_manager(c, id, request, {});
  xcb_flush(c);

  // A withdrawn window may carry zeros from before; wait for a frame.
  constexpr int kTries = 20;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // Asks for four 32-bit cardinals: left, right, top and bottom, in the same order as
    // FrameExtents.
    auto cookie = xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
    if (reply && xcb_get_property_value_length(reply.get()) == 4 * sizeof(std::uint32_t)) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
      // All four values at zero count as not yet set and are retried, so a window without a frame
      // waits out every try and then returns nothing.
      if (v[0] || v[1] || v[2] || v[3]) {
        return FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                            static_cast<int>(v[3])};
      }
    }
    // At most 20 tries 5 ms apart, which blocks the calling thread for about 100 ms plus the round
    // trips.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

std::optional<QRect> inside_on_root(QWidget& window) {
  xcb_connection_t* c = x11_connection();
  if (!c) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto size_cookie = xcb_get_geometry(c, id);
  // Both requests are sent before either reply is awaited, so the pair costs one round trip rather
  // than two.
  auto place_cookie = xcb_translate_coordinates(c, id, root, 0, 0);
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(xcb_get_geometry_reply(c, size_cookie, nullptr),
                                                                       &std::free);
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
      xcb_translate_coordinates_reply(c, place_cookie, nullptr), &std::free);
  if (!size || !place) return std::nullopt;
  // The translated origin is the top-left of the window's inside on the root window, not the
  // frame's corner; the size comes from the geometry reply.
  return QRect(place->dst_x, place->dst_y, size->width, size->height);
}

bool move_inside_exactly(QWidget& window, int x, int y) {
  xcb_connection_t* c = x11_connection();
  if (!c) return false;
  const std::uint32_t place[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
  xcb_configure_window(c, static_cast<xcb_window_t>(window.winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  xcb_flush(c);
  // True means only that the request was sent, not that the window ended up at that position.
  return true;
}

void set_skip_taskbar(QWidget& window) {
  xcb_connection_t* c = x11_connection();
  if (!c) return;  // not an X11 session
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = intern(c, "_NET_WM_STATE");
  const xcb_atom_t skip = intern(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;

  // Keep what the property already holds; Qt adds its own states the same way.
  std::vector<xcb_atom_t> atoms;
  // Reads up to 1024 atoms of existing state; when the property is absent, the list stays empty.
  auto cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  if (auto* reply = xcb_get_property_reply(c, cookie, nullptr)) {
    auto* data = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
    atoms.assign(data, data + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    std::free(reply);
  }
  // The skip atom is added at most once, so calling this before every show does not grow the
  // property.
  if (std::find(atoms.begin(), atoms.end(), skip) == atoms.end()) atoms.push_back(skip);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()),
                      atoms.data());

  // A hidden window needs only the property, which the window manager reads when the window is
  // mapped.
  if (window.isVisible()) {
    // A mapped window changes state through a request to the window manager:
    // add the state, from a normal application.
    send_to_window_manager(c, id, state, {1, skip, 0, 1});
  }
  xcb_flush(c);
}

}  // namespace quillory::fw
