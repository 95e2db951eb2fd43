// A stand-in StatusNotifier tray for the whole-program tests: owns
// org.kde.StatusNotifierWatcher on the session bus with a host registered (with
// --no-host, none until a line "host" on its input), and prints one JSON line
// for each item that registers, with the item's tooltip title. A line
// "choose TEXT" clicks that entry of the last item's menu, as a tray host does,
// and prints what came of it. Prints "ready" once it owns the name; runs until
// it is stopped.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <string>

namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

void print(const QJsonObject& line) {
  std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(arguments);
  return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
}

QVariant item_property(const QString& service, const QString& path, const QString& name) {
  const QDBusMessage reply = call(service, path, kProperties, QStringLiteral("Get"), {kItemInterface, name});
  if (reply.type() != QDBusMessage::ReplyMessage) return {};
  return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// The id of the menu entry labelled `text`, anywhere in a GetLayout node (ia{sv}av).
std::optional<int> find_entry(const QDBusArgument& node, const QString& text) {
  int id = 0;
  QVariantMap properties;
  node.beginStructure();
  node >> id >> properties;
  std::optional<int> found;
  if (properties.value(QStringLiteral("label")).toString() == text) found = id;
  node.beginArray();
  while (!node.atEnd()) {
    QDBusVariant child;
    node >> child;
    if (auto inner = find_entry(child.variant().value<QDBusArgument>(), text); inner && !found) found = inner;
  }
  node.endArray();
  node.endStructure();
  return found;
}

}  // namespace

class Watcher : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ host_registered)
  Q_PROPERTY(int ProtocolVersion READ protocol_version)

 public:
  QStringList items() const { return items_; }
  explicit Watcher(bool host) : host_(host) {}

  bool host_registered() const { return host_; }
  int protocol_version() const { return 0; }

  // What a line of input asks for.
  void order(const QString& line) {
    if (line == QStringLiteral("host")) {
      host_ = true;
      Q_EMIT StatusNotifierHostRegistered();
      return print({{"host", "registered"}});
    }
    if (!line.startsWith(QStringLiteral("choose "))) return print({{"error", "unknown order: " + line}});
    if (last_service_.isEmpty()) return print({{"error", "no item has registered"}});
    const QString text = line.mid(7);
    const QString menu =
        item_property(last_service_, last_path_, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    const QString dbusmenu = QStringLiteral("com.canonical.dbusmenu");
    const QDBusMessage layout =
        call(last_service_, menu, dbusmenu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    if (layout.type() != QDBusMessage::ReplyMessage) return print({{"error", layout.errorMessage()}});
    const auto id = find_entry(layout.arguments().value(1).value<QDBusArgument>(), text);
    if (!id) return print({{"error", "no entry " + text}});
    const QDBusMessage clicked = call(last_service_, menu, dbusmenu, QStringLiteral("Event"),
                                      {*id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    if (clicked.type() != QDBusMessage::ReplyMessage) return print({{"error", clicked.errorMessage()}});
    print({{"chosen", text}});
  }

 public Q_SLOTS:
  void RegisterStatusNotifierItem(const QString& service) {
    // An item names its bus name, or only its path on the caller's connection.
    last_service_ = service.startsWith('/') ? message().service() : service;
    last_path_ = service.startsWith('/') ? service : QStringLiteral("/StatusNotifierItem");
    items_.append(last_service_ + last_path_);
    Q_EMIT StatusNotifierItemRegistered(last_service_ + last_path_);
    // The host reads the item after the call has been answered.
    QMetaObject::invokeMethod(
        this,
        [this] {
          const QDBusArgument tooltip =
              item_property(last_service_, last_path_, QStringLiteral("ToolTip")).value<QDBusArgument>();
          QString title;
          if (tooltip.currentType() == QDBusArgument::StructureType) {
            tooltip.beginStructure();
            tooltip.asVariant();  // icon name
            tooltip.asVariant();  // icon pixmaps
            title = tooltip.asVariant().toString();
            tooltip.endStructure();
          }
          print({{"registered", last_service_}, {"tooltip", title}});
        },
        Qt::QueuedConnection);
  }
  void RegisterStatusNotifierHost(const QString&) {}

 Q_SIGNALS:
  void StatusNotifierItemRegistered(const QString& item);
  void StatusNotifierHostRegistered();

 private:
  bool host_;
  QStringList items_;
  QString last_service_;
  QString last_path_;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Watcher watcher(!QCoreApplication::arguments().contains(QStringLiteral("--no-host")));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(
          QStringLiteral("/StatusNotifierWatcher"), &watcher,
          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties) ||
      !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
    std::fprintf(stderr, "stand-in-tray-watcher: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  QSocketNotifier input(0, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, &watcher, [&] {
    char chunk[256];
    const auto got = ::read(0, chunk, sizeof chunk);
    if (got <= 0) return QCoreApplication::quit();
    pending.append(chunk, static_cast<std::size_t>(got));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      watcher.order(QString::fromStdString(pending.substr(0, end)));
      pending.erase(0, end + 1);
    }
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}

#include "stand_in_tray_watcher.moc"
