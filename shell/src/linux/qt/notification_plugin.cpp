// "plugin:notification|is_permission_granted", "request_permission" and "notify",
// over the desktop's notification service (freedesktop notifications on D-Bus).
#include "linux/qt/notification_plugin.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <functional>
#include <optional>
#include <string>

#include "framework/app.h"

namespace quillory::fw {
namespace {

// Each bus call is limited to this long; a service that does not answer in time ends the call as
// an error, which the callers treat as a failure or as permission denied.
constexpr int kCallTimeoutMs = 5000;

// Calls the notification service and hands over either nothing (success) or the service's message.
void call_service(const QString& method, const QVariantList& arguments,
                  std::function<void(std::optional<std::string> error)> done) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // Without a session bus, done runs at once, before call_service returns.
    done("There is no session bus");
    return;
  }
  QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                        QStringLiteral("/org/freedesktop/Notifications"),
                                                        QStringLiteral("org.freedesktop.Notifications"), method);
  message.setArguments(arguments);
  // The watcher is parented to the application object and deleted after its answer, so no caller
  // has to keep it alive.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kCallTimeoutMs), qApp);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp,
                   [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                     // The reply type is empty: only whether the call failed matters, not what it
                     // returned.
                     const QDBusPendingReply<> reply = *finished;
                     finished->deleteLater();
                     if (reply.isError()) {
                       done(reply.error().message().toStdString());
                     } else {
                       done(std::nullopt);
                     }
                   });
}

// Freedesktop services ask nobody: notifications are permitted when a service answers.
void when_service_answers(std::function<void(bool)> then) {
  // The server information itself is discarded; any error, including a timeout, counts as not
  // granted.
  call_service(QStringLiteral("GetServerInformation"), {},
               [then = std::move(then)](std::optional<std::string> error) { then(!error); });
}

class NotificationPlugin : public Plugin {
 public:
  std::string name() const override { return "notification"; }

  bool handle(App& app, const std::string& command, Call& call) override {
    if (command == "is_permission_granted") {
      // respond is copied into the callback because the answer arrives after handle has returned.
      when_service_answers([respond = call.respond](bool granted) { respond(Reply::success(granted)); });
    } else if (command == "request_permission") {
      // Both permission commands ask the same question; request_permission only words the answer
      // as "granted" or "denied" and never prompts the user.
      when_service_answers(
          [respond = call.respond](bool granted) { respond(Reply::success(granted ? "granted" : "denied")); });
    } else if (command == "notify") {
      const Json* options = argument(call.args, "options");
      const Json* title = options ? argument(*options, "title") : nullptr;
      const Json* body = options ? argument(*options, "body") : nullptr;
      // title must be a string, and body may be missing, null or a string; anything else refuses
      // the call. For example, {"title":"Hi","body":3} is refused, while {"title":"Hi"} is sent
      // with an empty body.
      if (!title || !title->is_string() || (body && !body->is_null() && !body->is_string())) {
        return refuse_arguments(call, name(), command);
      }
      // The arguments follow the order that Notify takes them in, and 0u and -1 must keep their
      // types, unsigned for the id and signed for the timeout, for the call's signature to match.
      const QVariantList arguments = {
          QString::fromStdString(app.product_name()),  // application name
          0u,                                          // replaces no earlier notification
          QString(),                                   // icon
          QString::fromStdString(title->get<std::string>()),
          QString::fromStdString(body && body->is_string() ? body->get<std::string>() : std::string()),
          QStringList(),  // actions
          QVariantMap(),  // hints
          -1,             // the service's own display time
      };
      // The id that the service returns is not kept, so a notification once shown cannot be
      // replaced or closed later.
      call_service(QStringLiteral("Notify"), arguments, [respond = call.respond](std::optional<std::string> error) {
        respond(error ? Reply::failure("Could not show the notification: " + *error) : Reply::success(nullptr));
      });
    } else {
      // Unknown commands return false so another plugin can take them.
      return false;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> notification_plugin() { return std::make_unique<NotificationPlugin>(); }

}  // namespace quillory::fw
