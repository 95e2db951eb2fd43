/*
 * Exposes the event hub to pages as the listen, unlisten, emit and emit_to commands. Each argument
 * is checked by hand, and a malformed one gets a refusal while the call still counts as handled.
 * Subscriptions always belong to the calling window. emit reaches every subscriber, while emit_to
 * narrows delivery to one label through Target.
 */
#include "framework/event_plugin.h"

namespace quillory::fw {
namespace {

bool is_event_name(const Json* v) { return v && v->is_string() && !v->get_ref<const std::string&>().empty(); }

// An emit target: {"kind": "Any"} for every window, else a kind with the window's "label".
// Every window holds one page, so each labelled kind names the same page.
struct Target {
  bool valid = false;
  std::optional<std::string> label;
};

// For example, {"kind":"Window","label":"main"} gives the label main, and {"kind":"Any"} gives no
// label, which means every window. A missing kind, or a kind without a string label, is invalid.
Target target_of(const Json* target) {
  const Json* kind = target ? argument(*target, "kind") : nullptr;
  if (!kind || !kind->is_string()) return {};
  if (*kind == "Any") return {true, std::nullopt};
  const Json* label = argument(*target, "label");
  if (!label || !label->is_string()) return {};
  return {true, label->get<std::string>()};
}

class EventPlugin : public Plugin {
 public:
  explicit EventPlugin(EventHub& hub) : hub_(hub) {}
  std::string name() const override { return "event"; }

  bool handle(App&, const std::string& command, Call& call) override {
    const Json* event = argument(call.args, "event");
    if (command == "listen") {
      const Json* handler = argument(call.args, "handler");
      // The handler is the page's callback number; it is stored and sent back on delivery, and the
      // reply carries the new subscription id.
      if (!is_event_name(event) || !handler || !handler->is_number_integer()) return refuse(call, command);
      call.respond(Reply::success(hub_.listen(call.window, event->get<std::string>(), handler->get<std::int64_t>())));
    } else if (command == "unlisten") {
      const Json* id = argument(call.args, "eventId");
      if (!is_event_name(event) || !id || !id->is_number_integer()) return refuse(call, command);
      hub_.unlisten(call.window, event->get<std::string>(), id->get<std::int64_t>());
      call.respond(Reply::success(nullptr));
    } else if (command == "emit" || command == "emit_to") {
      if (!is_event_name(event)) return refuse(call, command);
      const Json* payload = argument(call.args, "payload");
      // A missing payload is sent as JSON null.
      const Json value = payload ? *payload : Json(nullptr);
      if (command == "emit") {
        // The hub calls deliver for every matching subscription before the reply below is sent.
        hub_.emit(event->get<std::string>(), value);
      } else {
        const Target target = target_of(argument(call.args, "target"));
        if (!target.valid) return refuse(call, command);
        hub_.emit(event->get<std::string>(), value, target.label);
      }
      call.respond(Reply::success(nullptr));
    } else {
      return false;
    }
    return true;
  }

 private:
  bool refuse(Call& call, const std::string& command) { return refuse_arguments(call, name(), command); }

  EventHub& hub_;
};

}  // namespace

std::unique_ptr<Plugin> event_plugin(EventHub& hub) { return std::make_unique<EventPlugin>(hub); }

}  // namespace quillory::fw
