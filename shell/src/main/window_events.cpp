#include "main/window_events.h"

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

  const bool background = state.current_settings.with([](const Json& settings) {
    auto it = settings.find("background");
    return it != settings.end() && it->is_boolean() && it->get<bool>();
  });
  if (!background) return;  // the framework destroys the window
  event.prevent_close();
  (void)window.hide();
}

}  // namespace quillory
