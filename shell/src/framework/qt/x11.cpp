/*
 * Keeps a Qt window on X11 out of the taskbar by adding the skip-taskbar atom to its _NET_WM_STATE
 * property and, for a window already shown, also asking the window manager through a client
 * message sent to the root window. Atoms are looked up by name; outside an X11 session, or when
 * either lookup fails, nothing is changed.
 */
#include "framework/qt/x11.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace quillory::fw {
namespace {

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  // With only_if_exists 0 the server creates the atom if it does not exist yet.
  auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                      &std::free);
  // The reply is freed by the unique_ptr; a failed request gives XCB_ATOM_NONE.
  return reply ? reply->atom : XCB_ATOM_NONE;
}

}  // namespace

void set_skip_taskbar(QWidget& window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;  // not an X11 session
  xcb_connection_t* c = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = intern(c, "_NET_WM_STATE");
  const xcb_atom_t skip = intern(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;

  // Keep what the property already holds; Qt adds its own states the same way.
  std::vector<xcb_atom_t> atoms;
  // The length is counted in 32-bit units; a window without the property leaves atoms empty.
  auto cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  if (auto* reply = xcb_get_property_reply(c, cookie, nullptr)) {
    auto* data = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes, so dividing by the atom size gives the number of atoms.
    atoms.assign(data, data + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    std::free(reply);
  }
  // Adding the atom only when absent keeps repeated calls from growing the property.
  if (std::find(atoms.begin(), atoms.end(), skip) == atoms.end()) atoms.push_back(skip);
  // The whole list is written back in format 32, its count given in atoms.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()),
                      atoms.data());

  if (window.isVisible()) {
    // A mapped window changes state through a request to the window manager.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = state;
    event.data.data32[0] = 1;  // add
    event.data.data32[1] = skip;
    event.data.data32[3] = 1;  // from a normal application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  }
  // Requests are only buffered until this flush sends them to the server.
  xcb_flush(c);
}

}  // namespace quillory::fw
