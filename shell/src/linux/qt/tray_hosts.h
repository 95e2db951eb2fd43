#pragma once
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QDBusServiceWatcher>
#include <QObject>
#include <cstdint>
#include <functional>

namespace quillory::fw {

// The notification areas a Linux desktop may offer a tray icon: an XEmbed tray
// manager on the X screen, or a StatusNotifierWatcher on the session bus with a
// host registered. Either may start after the program; every change is told on
// the event-loop thread, never from inside Qt's event handling.
class TrayHosts : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit TrayHosts(std::function<void()> changed);
  ~TrayHosts() override;

  // Whether the bus has answered the first question about its host (or there is no bus).
  bool settled() const { return settled_; }
  bool status_notifier_host() const { return status_notifier_host_; }
  // Asked of the X server each time: the selection has an owner while a tray manager runs.
  bool xembed_tray();

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private Q_SLOTS:
  void ask_bus();

 private:
  void answer(std::uint64_t question, bool registered);
  void tell();

  std::function<void()> changed_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t manager_ = XCB_NONE;
  xcb_atom_t selection_ = XCB_NONE;
  QDBusServiceWatcher watcher_;
  std::uint64_t questions_ = 0;  // only the answer to the latest question counts
  bool settled_ = false;
  bool status_notifier_host_ = false;
};

}  // namespace quillory::fw
