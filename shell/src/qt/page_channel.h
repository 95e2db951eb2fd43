#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "framework/command.h"

namespace quillory::fw {

// The page's end of the command channel, one per window.
class PageChannel : public QObject {
  Q_OBJECT
 public:
  using Receiver = std::function<void(Call&)>;
  // is_own_page tells whether the page now shown is the program's own.
  PageChannel(std::string label, std::function<bool()> is_own_page, Receiver receiver, QObject* parent);

  Q_INVOKABLE void invoke(int id, const QString& name, const QString& args);
  // The page's script reports the page's first paint of content.
  Q_INVOKABLE void report_paint() { Q_EMIT painted(); }

  // A call on behalf of the page shown now, answered to respond instead of the page.
  void submit(std::string name, Json args, std::function<void(Reply)> respond);

  // From the event loop only.
  void send_reply(int id, const Reply& reply);
  void deliver_event(std::int64_t callback, const Json& message);

 Q_SIGNALS:
  void reply(int id, bool ok, const QString& json);
  void deliver(double callback, const QString& json);
  void painted();

 private:
  std::string label_;
  std::function<bool()> is_own_page_;
  Receiver receiver_;
};

}  // namespace quillory::fw
