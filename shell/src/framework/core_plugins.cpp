/*
 * Two built-in plugins answer page calls: one replies with the app's version, name or identifier,
 * and the other with a window's title. Each returns false for a command it does not know, so the
 * router can reply that the command is unsupported.
 */
#include "framework/core_plugins.h"

#include "framework/app.h"

namespace quillory::fw {
namespace {

class AppPlugin : public Plugin {
 public:
  std::string name() const override { return "app"; }

  bool handle(App& app, const std::string& command, Call& call) override {
    if (command == "version") {
      call.respond(Reply::success(app.version()));
    } else if (command == "name") {
      call.respond(Reply::success(app.product_name()));
    } else if (command == "identifier") {
      call.respond(Reply::success(app.identifier()));
    } else {
      return false;
    }
    return true;
  }
};

class WindowPlugin : public Plugin {
 public:
  std::string name() const override { return "window"; }

  bool handle(App& app, const std::string& command, Call& call) override {
    if (command != "title") return false;
    const Json* label = argument(call.args, "label");
    // A label of any other type is refused; the handler does not fall back to the calling window.
    if (label && !label->is_string()) return refuse_arguments(call, name(), command);
    const std::string wanted = label ? label->get<std::string>() : call.window;
    Window* window = app.window(wanted);
    // An unknown label or a destroyed window gets a failure reply, but the call still counts as
    // handled.
    call.respond(window ? Reply::success(window->title()) : Reply::failure("There is no window \"" + wanted + "\""));
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> app_plugin() { return std::make_unique<AppPlugin>(); }
std::unique_ptr<Plugin> window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace quillory::fw
