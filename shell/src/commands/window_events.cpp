#include "commands/window_events.h"

#include "commands/settings_fields.h"

namespace quillory {

void handle_window_event(fw::App& app, NativeState& state, fw::Window& window, fw::WindowEvent& event) {
  if (event.kind != fw::WindowEventKind::CloseRequested) return;

  if (window.label() == "assistant") {
    event.prevent_close();
    // Two lock sections: the undo text's lock is never taken inside the capture's here.
    state.current_capture.replace(std::nullopt);
    state.expected_text.replace(std::nullopt);
    (void)app.emit("quillory:dismiss", true);
    (void)window.hide();
    return;
  }

  // Without a notification area nothing would lead back to the program: it ends,
  // and the close goes on.
  if (!app.tray_shown()) return app.exit(0);
  if (!state.current_settings.with(runs_in_background)) return;  // the framework destroys the window
  event.prevent_close();
  (void)window.hide();
}

}  // namespace quillory
