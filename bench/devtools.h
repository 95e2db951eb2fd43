#pragma once
// Runs script in one of the program's pages over the DevTools protocol.
#include <QJsonValue>
#include <QString>
#include <QWebSocket>
#include <optional>

class DevTools {
 public:
  // Waits for the page whose address ends as given, at the program's DevTools port.
  static std::optional<QString> page_socket(int port, const QString& address_end, int wait_ms);

  bool connect(const QString& socket_url, int wait_ms);
  // page_socket, then connect.
  bool open(int port, const QString& address_end, int wait_ms);
  // The value the expression (a promise is awaited) results in; nothing on a failure or time-out.
  std::optional<QJsonValue> evaluate(const QString& expression, int wait_ms);
  // Evaluates the expression every 100 ms until it is true or the time is up.
  bool wait_until(const QString& expression, int wait_ms);

 private:
  QWebSocket socket_;
  int next_id_ = 1;
};
