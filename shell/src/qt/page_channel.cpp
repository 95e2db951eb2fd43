/*
 * Bridges a window's page and the command handlers. invoke parses the page's JSON arguments and
 * wraps them in a Call that carries the window label and whether the current page is the program's
 * own. The Call goes to the receiver. Its reply returns to the page through a queued call on the
 * event loop and is emitted as the reply signal with the request id.
 */
#include "qt/page_channel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <memory>

namespace quillory::fw {

PageChannel::PageChannel(std::string label, std::function<bool()> is_own_page, Receiver receiver, QObject* parent)
    : QObject(parent), label_(std::move(label)), is_own_page_(std::move(is_own_page)), receiver_(std::move(receiver)) {}

void PageChannel::invoke(int id, const QString& name, const QString& args) {
  // Arguments nested too deeply (or not JSON) arrive discarded: the first key then fails.
  const std::string text = args.toStdString();
  Json parsed = parse_json(text).value_or(Json(Json::value_t::discarded));

  QPointer<PageChannel> self(this);
  auto answered = std::make_shared<std::atomic_bool>(false);
  submit(name.toStdString(), std::move(parsed), [self, id, answered](Reply reply) {
    // Every copy of the responder shares this flag, so only the first reply is passed on and later
    // ones are ignored.
    if (answered->exchange(true)) return;
    // Replies may come from a worker thread; the page is answered on the event loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, id, reply = std::move(reply)] {
          // The QPointer is null when the channel was destroyed before the queued call ran, and
          // the reply is then dropped.
          if (self) self->send_reply(id, reply);
        },
        Qt::QueuedConnection);
  });
}

void PageChannel::submit(std::string name, Json args, std::function<void(Reply)> respond) {
  Call call{std::move(name), std::move(args), label_, std::move(respond)};
  call.origin = is_own_page_() ? PageOrigin::Own : PageOrigin::Foreign;
  receiver_(call);
}

void PageChannel::send_reply(int id, const Reply& reply) {
  Q_EMIT this->reply(id, reply.ok, QString::fromStdString(to_compact_json(reply.value)));
}

void PageChannel::deliver_event(std::int64_t callback, const Json& message) {
  // The callback id is converted to double for the page's script, whose numbers are doubles.
  Q_EMIT deliver(static_cast<double>(callback), QString::fromStdString(to_compact_json(message)));
}

}  // namespace quillory::fw
