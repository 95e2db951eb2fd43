#include "framework/global_shortcut_plugin.h"

#include <utility>

#include "framework/app.h"

namespace quillory::fw {
namespace {

// The page has no commands here: shortcuts are registered through the program's
// own command, and their presses go to the one handler.
class GlobalShortcutPlugin : public Plugin {
 public:
  explicit GlobalShortcutPlugin(ShortcutHandler handler) : handler_(std::move(handler)) {}
  std::string name() const override { return "global-shortcut"; }
  void start(App& app) override {
    app.shortcuts().set_listener(
        [&app, handler = handler_](const Shortcut& shortcut, ShortcutState state) { handler(app, shortcut, state); });
  }
  bool handle(App&, const std::string&, Call&) override { return false; }

 private:
  ShortcutHandler handler_;
};

}  // namespace

std::unique_ptr<Plugin> global_shortcut_plugin(ShortcutHandler handler) {
  return std::make_unique<GlobalShortcutPlugin>(std::move(handler));
}

}  // namespace quillory::fw
