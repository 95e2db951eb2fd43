#pragma once
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <vector>

#include "framework/held_keys.h"
#include "framework/shortcut.h"

namespace quillory::fw {

// Global shortcuts as key grabs on the X root window; the grabbed keys reach
// the program through Qt's own connection, on the event-loop thread.
class X11Shortcuts : public ShortcutService, public QAbstractNativeEventFilter {
 public:
  X11Shortcuts();
  ~X11Shortcuts() override;

  Status register_shortcut(const Shortcut& shortcut) override;
  Status unregister_shortcut(const Shortcut& shortcut) override;
  void set_listener(Listener listener) override;

  // Lets another program take every key held here (the program restarting), and
  // is done by the time it returns; take_back grabs them again, and fails with
  // the first refusal while taking the rest.
  void release_all();
  Status take_back();

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  struct Grab {
    Shortcut shortcut;
    std::vector<xcb_keycode_t> keycodes;
    std::uint16_t modifiers;
    std::uint16_t num_lock;
  };

  Status grab(const Grab& grab);
  void ungrab(const Grab& grab);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  std::vector<Grab> grabs_;
  std::vector<Grab> released_;
  HeldKeys held_;
  Listener listener_;
  QObject deliveries_;  // what queued presses belong to; they die with it
};

}  // namespace quillory::fw
