/*
 * Tracks whether a tray icon has somewhere to go, from two independent sources. On X11 a native
 * event filter watches the root window for a tray manager's announcement. On the session bus, a
 * service watcher and two watcher signals each send a fresh asynchronous question about a
 * registered host. Answers are numbered so that only the latest one updates the cached bus state,
 * and the callback runs when that state first settles, when it changes, or when a manager appears.
 * The XEmbed side is not cached: xembed_tray asks the server on every call.
 */
#include "linux/qt/tray_hosts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace quillory::fw {
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// The bus question gives up after this long, and a timed-out question reads as no host.
constexpr int kBusCallTimeoutMs = 5000;

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  // XCB_NONE when the server gives no reply, which later makes xembed_tray report no tray.
  return reply ? reply->atom : XCB_NONE;
}

}  // namespace

TrayHosts::TrayHosts(std::function<void()> changed)
    : changed_(std::move(changed)),
      watcher_(kWatcher, QDBusConnection::sessionBus(),
               QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration) {
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
    connection_ = x11->connection();
    // Only the first screen's root window is watched, which matches the screen-0 selection name
    // interned below.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // A tray manager announces itself with this message on the root window, whose
    // structure events Qt already selects for its own tray.
    manager_ = intern(connection_, "MANAGER");
    selection_ = intern(connection_, "_NET_SYSTEM_TRAY_S0");
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // With no bus the state settles at once as no host, so a caller waiting for settled() is not
    // left waiting.
    settled_ = true;
    return;
  }
  QObject::connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, &TrayHosts::ask_bus);
  QObject::connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    ++questions_;  // an answer still on its way is about the watcher that went
    answer(questions_, false);
  });
  for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
    bus.connect(kWatcher, kWatcherPath, kWatcher, QString::fromLatin1(signal), this, SLOT(ask_bus()));
  }
  // The first question; settled() stays false until its answer, or the answer to a later question,
  // arrives.
  ask_bus();
}

TrayHosts::~TrayHosts() {
  if (connection_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TrayHosts::xembed_tray() {
  if (!connection_ || selection_ == XCB_NONE) return false;
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr),
      &std::free);
  return reply && reply->owner != XCB_NONE;
}

void TrayHosts::ask_bus() {
  QDBusMessage message = QDBusMessage::createMethodCall(
      kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  message.setArguments({kWatcher, QStringLiteral("IsStatusNotifierHostRegistered")});
  // Each question takes a new number, and answer drops any reply whose question has since been
  // overtaken; with questions 1 and 2 in flight, only the reply tagged 2 is applied.
  const std::uint64_t question = ++questions_;
  auto* pending =
      new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, kBusCallTimeoutMs), this);
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, this, [this, question](QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<QDBusVariant> reply = *call;
    call->deleteLater();
    // No watcher on the bus is an error too: no host.
    answer(question, !reply.isError() && reply.value().variant().toBool());
  });
}

void TrayHosts::answer(std::uint64_t question, bool registered) {
  if (question != questions_) return;
  // The first settled answer is always told, even when it is false; after that, only a flip of the
  // value is told.
  const bool news = !settled_ || registered != status_notifier_host_;
  settled_ = true;
  status_notifier_host_ = registered;
  if (news) tell();
}

void TrayHosts::tell() {
  if (changed_) changed_();
}

bool TrayHosts::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // The high bit marks an event sent by another client, so it is masked off before the type is
  // compared.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
  // In a MANAGER message, data32[1] names the selection that just got an owner, so only the tray
  // selection counts.
  if (client->window == root_ && client->type == manager_ && client->format == 32 &&
      client->data.data32[1] == selection_) {
    // Told once the event is through, so that Qt's own tray sees the manager first.
    QMetaObject::invokeMethod(
        this, [this] { tell(); }, Qt::QueuedConnection);
  }
  // Never consumes the event, so Qt and any other filters still receive it.
  return false;
}

}  // namespace quillory::fw
