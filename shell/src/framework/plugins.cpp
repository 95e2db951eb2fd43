/*
 * Builds the framework plugins; the global-shortcut plugin answers no page command and, once
 * started, passes each press and release from the app's shortcut service to the program's handler
 * together with the App.
 */
#include "framework/plugins.h"

#include <string>
#include <utility>

#include "framework/app.h"

namespace quillory::fw {
namespace {

// A service whose page commands are not offered yet: every call is refused.
class ServiceSlot : public Plugin {
 public:
  explicit ServiceSlot(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  // False tells the caller that the plugin has no such command.
  bool handle(App&, const std::string&, Call&) override { return false; }

 private:
  std::string name_;
};

class GlobalShortcutSlot : public ServiceSlot {
 public:
  explicit GlobalShortcutSlot(ShortcutHandler handler) : ServiceSlot("global-shortcut"), handler_(std::move(handler)) {}
  void start(App& app) override {
    // The listener keeps a reference to app and its own copy of the handler, so the App must
    // outlive the listener.
    app.shortcuts().set_listener(
        [&app, handler = handler_](const Shortcut& shortcut, ShortcutState state) { handler(app, shortcut, state); });
  }

 private:
  ShortcutHandler handler_;
};

}  // namespace

std::unique_ptr<Plugin> global_shortcut_plugin(ShortcutHandler handler) {
  return std::make_unique<GlobalShortcutSlot>(std::move(handler));
}

}  // namespace quillory::fw
