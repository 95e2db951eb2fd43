#include "commands/shortcut_handler.h"

#include "commands/assistant_window.h"
#include "commands/capture.h"

namespace quillory {

void handle_shortcut_event(fw::App& app, NativeState& state, const fw::Shortcut&, fw::ShortcutState pressed) {
  if (pressed != fw::ShortcutState::Pressed) return;
  auto capture = capture_text(app, state, "manual");
  if (!capture.ok()) {
    (void)app.emit("quillory:error", capture.error());
    return;
  }
  (void)app.emit("quillory:capture", capture.value());
  // A window that cannot be placed or shown is not the user's concern here.
  (void)place_and_show_assistant(app, state);
}

}  // namespace quillory
