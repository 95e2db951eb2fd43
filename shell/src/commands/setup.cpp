/*
 * Start-up step: copies the settings file into the shared state when it holds a JSON object, then
 * adds the tray icon, whose menu events go to the tray handler with that state.
 */
#include "commands/setup.h"

#include "commands/settings_file.h"
#include "commands/tray_menu.h"

namespace quillory {

Status setup_app(fw::App& app, NativeState& state) {
  auto path = settings_path(app);
  if (!path.ok()) return path.failure();
  // An absent or malformed file leaves the settings as they are and does not fail set-up.
  if (auto loaded = load_settings_object(path.value())) state.current_settings.replace(std::move(*loaded));

  return app.add_tray_icon(fw::TrayIcon{
      .tooltip = "Quillory",
      .menu = {{"open", "Open Quillory"}, {"pause", "Pause assistance"}, {"quit", "Quit Quillory"}},
      .on_menu = [&state](fw::App& a, const std::string& id) { handle_tray_menu_event(a, state, id); },
      .image = app.default_window_icon(),
  });
}

}  // namespace quillory
