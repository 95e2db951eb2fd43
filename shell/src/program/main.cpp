// Process entry: the state, the framework's handlers, the context built on a
// thread of its own, then the event loop.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "commands/dispatch.h"
#include "commands/native_state.h"
#include "commands/setup.h"
#include "commands/shortcut_handler.h"
#include "commands/window_events.h"
#include "framework/global_shortcut_plugin.h"
#include "linux/plugins/autostart_plugin.h"
#include "linux/plugins/opener_plugin.h"
#include "linux/qt/notification_plugin.h"
#include "platform/thread.h"
#include "qt/run.h"

namespace {

// 8 MiB, as the failure message below states.
constexpr std::size_t kContextStack = 8 * 1024 * 1024;
constexpr int kFatalExit = 101;

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(kFatalExit);
}

}  // namespace

int main() {
  using namespace quillory;

  fw::Builder builder;
  // The state lives in main's frame for the whole run. Every handler captures it by reference, so
  // it must outlive fw::run.
  NativeState state;
  builder.plugins.push_back(fw::opener_plugin());
  builder.plugins.push_back(fw::notification_plugin());
  builder.plugins.push_back(fw::autostart_plugin());
  builder.plugins.push_back(
      fw::global_shortcut_plugin([&state](fw::App& app, const fw::Shortcut& shortcut, fw::ShortcutState pressed) {
        handle_shortcut_event(app, state, shortcut, pressed);
      }));
  builder.setup = [&state](fw::App& app) { return setup_app(app, state); };
  builder.on_window_event = [&state](fw::App& app, fw::Window& window, fw::WindowEvent& event) {
    handle_window_event(app, state, window, event);
  };
  builder.on_command = [&state](fw::App& app, fw::Call& call) { return dispatch_command(app, state, call); };

  // The context is built on the other thread and is read only after run_on_thread has joined that
  // thread.
  std::optional<Result<fw::Context>> context;
  auto started =
      platform::run_on_thread("quillory-context", kContextStack, [&context] { context.emplace(fw::build_context()); });
  if (!started.ok()) fatal("Quillory cannot create a thread with an 8 MiB stack: " + started.error());
  // A successful start means the thread was joined after the work ran, so the optional holds a
  // value here.
  if (!context->ok()) fatal("The application context failed during its creation: " + context->error());

  // The builder and the context move into fw::run, whose result becomes the exit status.
  return fw::run(std::move(builder), std::move(*context).value());
}
