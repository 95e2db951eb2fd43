#include "commands/tray_menu.h"

#include "commands/settings_fields.h"

namespace quillory {

void handle_tray_menu_event(fw::App& app, NativeState& state, const std::string& item_id) {
  if (item_id == "open") {
    if (fw::Window* main = app.window("main")) {
      (void)main->show();
      (void)main->focus();
    }
  } else if (item_id == "pause") {
    // Sets, never toggles; the page saves the file and is the only one to resume.
    state.current_settings.with(pause_assistance);
    (void)app.emit("quillory:pause", true);
  } else if (item_id == "quit") {
    app.exit(0);
  }
}

}  // namespace quillory
