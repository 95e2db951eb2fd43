#include "framework/event_plugin.h"

namespace quillory::fw {
namespace {

const Json* member(const Json& args, const char* key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

bool is_event_name(const Json* v) { return v && v->is_string() && !v->get_ref<const std::string&>().empty(); }

class EventPlugin : public Plugin {
 public:
  explicit EventPlugin(EventHub& hub) : hub_(hub) {}
  std::string name() const override { return "event"; }

  bool handle(App&, const std::string& command, Call& call) override {
    const Json* event = member(call.args, "event");
    if (command == "listen") {
      const Json* handler = member(call.args, "handler");
      if (!is_event_name(event) || !handler || !handler->is_number_integer()) return refuse(call, command);
      call.respond(Reply::success(hub_.listen(call.window, event->get<std::string>(), handler->get<std::int64_t>())));
    } else if (command == "unlisten") {
      const Json* id = member(call.args, "eventId");
      if (!is_event_name(event) || !id || !id->is_number_integer()) return refuse(call, command);
      hub_.unlisten(call.window, event->get<std::string>(), id->get<std::int64_t>());
      call.respond(Reply::success(nullptr));
    } else if (command == "emit" || command == "emit_to") {
      if (!is_event_name(event)) return refuse(call, command);
      const Json* payload = member(call.args, "payload");
      const Json value = payload ? *payload : Json(nullptr);
      if (command == "emit") {
        hub_.emit(event->get<std::string>(), value);
      } else {
        const Json* target = member(call.args, "target");
        const Json* label = target ? member(*target, "label") : nullptr;
        if (!label || !label->is_string()) return refuse(call, command);
        hub_.emit(event->get<std::string>(), value, label->get<std::string>());
      }
      call.respond(Reply::success(nullptr));
    } else {
      return false;
    }
    return true;
  }

 private:
  static bool refuse(Call& call, const std::string& command) {
    call.respond(Reply::failure("Invalid arguments for event|" + command));
    return true;
  }

  EventHub& hub_;
};

}  // namespace

std::unique_ptr<Plugin> event_plugin(EventHub& hub) { return std::make_unique<EventPlugin>(hub); }

}  // namespace quillory::fw
