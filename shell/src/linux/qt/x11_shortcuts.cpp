/*
 * Global keyboard shortcuts on X11, made as passive key grabs on the root window. To register a
 * shortcut, its key name becomes a keysym, and every keycode that produces that keysym in the
 * current keyboard map is grabbed. Each keycode is grabbed with the shortcut's modifiers under all
 * four Caps Lock and Num Lock combinations, and a refused grab undoes the variants that succeeded.
 * A native event filter matches grabbed presses and releases against the stored grabs, swallows
 * repeats, and queues the listener call onto the event loop. release_all moves every grab into
 * released_, and take_back grabs them again.
 */
#include "linux/qt/x11_shortcuts.h"

#include <X11/keysym.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quillory::fw {
namespace {

// The X error code for BadAccess, which the server returns when another client already holds the
// same grab.
constexpr std::uint8_t kBadAccess = 10;
// The modifiers a shortcut is made of; every other bit (Caps Lock, Num Lock, …) is ignored.
constexpr std::uint16_t kShortcutModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// xcb replies are allocated with malloc and must be released with free; own wraps one so that
// every return path frees it.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> own(T* reply) {
  return Reply<T>(reply, &std::free);
}

// Maps the framework's modifier flags to X modifier bits, with Alt as Mod1 and Super as Mod4,
// matching kShortcutModifiers.
std::uint16_t x_modifiers(std::uint32_t modifiers) {
  std::uint16_t mask = 0;
  if (modifiers & kShift) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & kControl) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & kAlt) mask |= XCB_MOD_MASK_1;
  if (modifiers & kSuper) mask |= XCB_MOD_MASK_4;
  return mask;
}

std::optional<xcb_keysym_t> keysym(const std::string& key) {
  // Letters map to lowercase keysyms because keycodes() also searches the shifted column, so "A"
  // gives XK_a; digits map directly, so "7" gives XK_0 + 7.
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return XK_a + (key[0] - 'A');
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return XK_0 + (key[0] - '0');
  // Any name of two or more characters starting with F is read as a function key, so "F5" gives
  // XK_F1 + 4.
  if (key.size() >= 2 && key[0] == 'F') return XK_F1 + (std::stoi(key.substr(1)) - 1);
  static const std::array<std::pair<const char*, xcb_keysym_t>, 24> names = {{
      {"Space", XK_space},      {"Enter", XK_Return},        {"Tab", XK_Tab},
      {"Escape", XK_Escape},    {"Backspace", XK_BackSpace}, {"Delete", XK_Delete},
      {"Insert", XK_Insert},    {"Home", XK_Home},           {"End", XK_End},
      {"PageUp", XK_Prior},     {"PageDown", XK_Next},       {"Up", XK_Up},
      {"Down", XK_Down},        {"Left", XK_Left},           {"Right", XK_Right},
      {"Minus", XK_minus},      {"Equal", XK_equal},         {"Comma", XK_comma},
      {"Period", XK_period},    {"Slash", XK_slash},         {"Semicolon", XK_semicolon},
      {"Quote", XK_apostrophe}, {"Backquote", XK_grave},     {"Backslash", XK_backslash},
  }};
  for (const auto& [name, sym] : names) {
    if (key == name) return sym;
  }
  // An unknown name gives nothing, which register_shortcut reports as a missing key.
  return std::nullopt;
}

struct KeyboardMap {
  xcb_keycode_t first = 0;
  std::uint8_t per_keycode = 0;
  std::vector<xcb_keysym_t> keysyms;

  static KeyboardMap read(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    KeyboardMap map{setup->min_keycode, 0, {}};
    // X keycodes lie between 8 and 255, so the count fits in eight bits; for example, a range of 8
    // to 255 gives 248.
    const std::uint8_t count = setup->max_keycode - setup->min_keycode + 1;
    auto reply = own(xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, map.first, count), nullptr));
    // On failure the map is empty and per_keycode stays 0, so keycodes() finds nothing.
    if (!reply) return map;
    map.per_keycode = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    map.keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    return map;
  }

  // Every key that gives the symbol without or with Shift.
  std::vector<xcb_keycode_t> keycodes(xcb_keysym_t sym) const {
    std::vector<xcb_keycode_t> found;
    if (per_keycode == 0) return found;
    // Only the first two columns of each row count, the plain and the shifted symbol; the min
    // covers maps with a single keysym per keycode.
    const std::size_t columns = std::min<std::size_t>(per_keycode, 2);
    // Each row is per_keycode keysyms long, and the row at offset i belongs to keycode first + i /
    // per_keycode; with first 8 and 7 keysyms per keycode, offset 14 is keycode 10.
    for (std::size_t i = 0; i + per_keycode <= keysyms.size(); i += per_keycode) {
      const auto row = keysyms.begin() + static_cast<std::ptrdiff_t>(i);
      if (std::find(row, row + static_cast<std::ptrdiff_t>(columns), sym) !=
          row + static_cast<std::ptrdiff_t>(columns)) {
        found.push_back(static_cast<xcb_keycode_t>(first + i / per_keycode));
      }
    }
    return found;
  }
};

// The modifier bit that Num Lock sets on this server (Mod2 on most).
std::uint16_t num_lock_mask(xcb_connection_t* c, const KeyboardMap& map) {
  // Looks for the modifier row that lists a Num Lock keycode; row m gives bit 1 << m, so Num Lock
  // in row 4 gives Mod2, bit 16.
  const std::vector<xcb_keycode_t> num_lock = map.keycodes(XK_Num_Lock);
  auto reply = own(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
  if (reply && !num_lock.empty()) {
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    for (int modifier = 0; modifier < 8; ++modifier) {
      for (int k = 0; k < reply->keycodes_per_modifier; ++k) {
        const xcb_keycode_t code = codes[modifier * reply->keycodes_per_modifier + k];
        if (code && std::find(num_lock.begin(), num_lock.end(), code) != num_lock.end()) {
          return static_cast<std::uint16_t>(1u << modifier);
        }
      }
    }
  }
  // Mod2 is the fallback when neither the keyboard map nor the modifier mapping names Num Lock.
  return XCB_MOD_MASK_2;
}

// A grab has to be made for each state of the lock keys, or a lit Caps Lock hides the shortcut.
std::array<std::uint16_t, 4> lock_variants(std::uint16_t num_lock) {
  // With Num Lock on Mod2, Ctrl+A is grabbed as Ctrl, Ctrl+Lock, Ctrl+Mod2 and Ctrl+Lock+Mod2.
  return {0, XCB_MOD_MASK_LOCK, num_lock, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | num_lock)};
}

}  // namespace

X11Shortcuts::X11Shortcuts() {
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
    connection_ = x11->connection();
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Without an X11 connection, connection_ stays null and every public call then fails or does
    // nothing.
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
}

X11Shortcuts::~X11Shortcuts() {
  if (!connection_) return;
  QCoreApplication::instance()->removeNativeEventFilter(this);
  // Grabs still held are released and flushed here, so their keys go back to other applications
  // when this object is destroyed.
  for (const Grab& grab : grabs_) ungrab(grab);
  xcb_flush(connection_);
}

Status X11Shortcuts::register_shortcut(const Shortcut& shortcut) {
  if (!connection_) return fail("Global shortcuts need an X11 session");
  // A shortcut that is already grabbed succeeds without a second grab.
  if (std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& g) { return g.shortcut == shortcut; })) {
    return success();
  }
  const auto sym = keysym(shortcut.key);
  // The keyboard map is read afresh for each registration, so a layout change since the last one
  // is taken into account.
  const KeyboardMap map = KeyboardMap::read(connection_);
  Grab grab{shortcut, sym ? map.keycodes(*sym) : std::vector<xcb_keycode_t>{}, x_modifiers(shortcut.modifiers),
            num_lock_mask(connection_, map)};
  // An unknown key name and a key missing from this layout both end here with the same message.
  if (grab.keycodes.empty()) return fail("This keyboard has no key " + shortcut.key);

  if (auto taken = this->grab(grab); !taken.ok()) return taken;
  // Stored only once every variant has been grabbed.
  grabs_.push_back(std::move(grab));
  return success();
}

Status X11Shortcuts::grab(const Grab& grab) {
  std::vector<xcb_void_cookie_t> cookies;
  for (xcb_keycode_t code : grab.keycodes) {
    for (std::uint16_t locks : lock_variants(grab.num_lock)) {
      // Checked requests return each error on its own cookie instead of as an event, so the whole
      // batch is sent before any check waits; two keycodes give eight requests.
      cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, grab.modifiers | locks, code, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC));
    }
  }
  std::optional<std::uint8_t> refused;
  for (const auto& cookie : cookies) {
    // Every cookie is checked so that no error is left pending, but only the first error code is
    // kept for the message.
    if (auto error = own(xcb_request_check(connection_, cookie)); error && !refused) refused = error->error_code;
  }
  if (!refused) return success();
  // Ungrabbing a variant that was never taken has no effect, so all variants are undone together.
  ungrab(grab);  // the variants that did succeed
  xcb_flush(connection_);
  if (*refused == kBadAccess) return fail("Another application already uses this shortcut");
  return fail("The shortcut could not be registered (X error " + std::to_string(*refused) + ")");
}

void X11Shortcuts::release_all() {
  if (!connection_) return;
  for (Grab& grab : grabs_) {
    // Grabs move to released_ in order, so take_back grabs them again in the order they were
    // registered.
    ungrab(grab);
    released_.push_back(std::move(grab));
  }
  grabs_.clear();
  // A reply comes only after the server has carried out every request before it.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

Status X11Shortcuts::take_back() {
  Status outcome = success();
  for (Grab& grab : released_) {
    // A grab that fails is dropped rather than kept, and only the first failure is returned; the
    // remaining grabs are still attempted.
    if (auto taken = this->grab(grab); !taken.ok()) {
      if (outcome.ok()) outcome = taken;
      continue;
    }
    grabs_.push_back(std::move(grab));
  }
  released_.clear();
  return outcome;
}

Status X11Shortcuts::unregister_shortcut(const Shortcut& shortcut) {
  if (!connection_) return fail("Global shortcuts need an X11 session");
  auto found = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& g) { return g.shortcut == shortcut; });
  // Only grabs currently held can be removed; a shortcut set aside by release_all is not in grabs_
  // and gets this error.
  if (found == grabs_.end()) return fail("This shortcut is not registered");
  ungrab(*found);
  xcb_flush(connection_);
  grabs_.erase(found);
  return success();
}

void X11Shortcuts::set_listener(Listener listener) { listener_ = std::move(listener); }

// Mirrors grab, with the same keycodes under the same four lock variants; nothing is flushed here,
// so callers flush or wait afterwards.
void X11Shortcuts::ungrab(const Grab& grab) {
  for (xcb_keycode_t code : grab.keycodes) {
    for (std::uint16_t locks : lock_variants(grab.num_lock)) {
      xcb_ungrab_key(connection_, code, root_, grab.modifiers | locks);
    }
  }
}

bool X11Shortcuts::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // Masking with 0x7f drops the sent-event bit, as in the tray filter.
  const std::uint8_t kind = event->response_type & 0x7f;
  if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
  auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);  // a release has the same layout
  if (key->event != root_) return false;                        // typed into one of our own windows, not grabbed
  const bool pressed = kind == XCB_KEY_PRESS;
  // The modifiers may go up first: a key's release counts whatever they say.
  if (!pressed) held_.release(key->detail, key->time);
  // Lock bits are masked out so that a shortcut matches with Caps Lock or Num Lock on, since the
  // grabs were made under every lock variant.
  const std::uint16_t modifiers = key->state & kShortcutModifiers;
  for (const Grab& grab : grabs_) {
    if (grab.modifiers != modifiers ||
        std::find(grab.keycodes.begin(), grab.keycodes.end(), key->detail) == grab.keycodes.end()) {
      continue;
    }
    // A press that held_ rejects is swallowed without another call to the listener.
    if (pressed && !held_.press(key->detail, key->time)) return true;  // it repeats while held: the same press
    // Handled once the filter has returned, so the handler may run the event loop itself.
    const ShortcutState state = pressed ? ShortcutState::Pressed : ShortcutState::Released;
    // deliveries_ is the context object, so a queued call is dropped if deliveries_ is destroyed
    // before the call runs.
    QMetaObject::invokeMethod(
        &deliveries_,
        [this, shortcut = grab.shortcut, state] {
          // The listener is read when the call runs, so a listener installed later by set_listener
          // also receives presses that are already queued.
          if (listener_) listener_(shortcut, state);
        },
        Qt::QueuedConnection);
    // The event is consumed as soon as one grab matches.
    return true;
  }
  // A key event on the root window that matches no grab is passed on to Qt.
  return false;
}

}  // namespace quillory::fw
