#include "devtools.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

namespace {

// Runs the event loop until done() holds or the time is up.
template <class Done>
bool spin_until(Done done, int wait_ms) {
  QElapsedTimer timer;
  timer.start();
  QEventLoop loop;
  while (!done()) {
    if (timer.elapsed() > wait_ms) return false;
    // WaitForMoreEvents with a 20 ms cap lets the loop sleep while idle yet still wake often
    // enough to recheck done() and the time.
    loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

}  // namespace

std::optional<QString> DevTools::page_socket(int port, const QString& address_end, int wait_ms) {
  QNetworkAccessManager network;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < wait_ms) {
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port)))));
    // Each request gets at most 2000 ms; an unfinished or failed reply falls through to the pause
    // and another try until wait_ms runs out.
    spin_until([&] { return reply->isFinished(); }, 2000);
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError) {
      for (const QJsonValue& target : QJsonDocument::fromJson(reply->readAll()).array()) {
        const QJsonObject t = target.toObject();
        if (t.value("type") == "page" && t.value("url").toString().endsWith(address_end)) {
          return t.value("webSocketDebuggerUrl").toString();
        }
      }
    }
    QThread::msleep(100);
  }
  return std::nullopt;
}

bool DevTools::connect(const QString& socket_url, int wait_ms) {
  socket_.open(QUrl(socket_url));
  return spin_until([&] { return socket_.state() == QAbstractSocket::ConnectedState; }, wait_ms);
}

bool DevTools::open(int port, const QString& address_end, int wait_ms) {
  auto socket = page_socket(port, address_end, wait_ms);
  return socket && connect(*socket, wait_ms);
}

bool DevTools::wait_until(const QString& expression, int wait_ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < wait_ms) {
    auto value = evaluate(expression, 1000);
    if (value && value->toBool()) return true;
    QThread::msleep(100);
  }
  return false;
}

std::optional<QJsonValue> DevTools::evaluate(const QString& expression, int wait_ms) {
  // Ids never repeat on one object, so a late answer to an earlier call that timed out fails the
  // id check below.
  const int id = next_id_++;
  std::optional<QJsonValue> result;
  bool answered = false;
  auto connection = QObject::connect(&socket_, &QWebSocket::textMessageReceived, [&](const QString& text) {
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.value("id").toInt() != id) return;
    answered = true;
    // A protocol error (such as a document replaced meanwhile) comes without "result".
    const QJsonObject outcome = message.value("result").toObject();
    if (message.contains("result") && !outcome.contains("exceptionDetails")) {
      result = outcome.value("result").toObject().value("value");
    }
  });
  const QJsonObject params{{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}};
  socket_.sendTextMessage(
      QString::fromUtf8(QJsonDocument(QJsonObject{{"id", id}, {"method", "Runtime.evaluate"}, {"params", params}})
                            .toJson(QJsonDocument::Compact)));
  spin_until([&] { return answered; }, wait_ms);
  // The handler captures result and answered by reference, so it must be disconnected before they
  // go out of scope.
  QObject::disconnect(connection);
  return result;
}
