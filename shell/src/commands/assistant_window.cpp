#include "commands/assistant_window.h"

#include "commands/assistant_placement.h"
#include "commands/settings_fields.h"

namespace quillory {

Status place_and_show_assistant(fw::App& app, NativeState& state) {
  fw::Window* window = app.window("assistant");
  if (!window) return success();

  // One lock at a time, each released before the next and before any window operation.
  const std::optional<Json> capture = state.current_capture.copy();
  const bool near_selection = state.current_settings.with(floats_near_selection);
  const std::optional<Point> anchor = read_anchor(capture);

  auto monitors = app.monitors();
  if (!monitors.ok()) return monitors.failure();
  // With no monitor known the window is shown where it last was.
  if (const fw::Monitor* monitor = choose_monitor(monitors.value(), anchor)) {
    auto size = window->outer_size(*monitor);
    if (!size.ok()) return size.failure();
    const Point at = assistant_position(*monitor, size.value(), anchor, near_selection);
    if (auto moved = window->set_position(at.x, at.y); !moved.ok()) return moved;
  }
  return window->show();
}

Status hide_assistant(fw::App& app) {
  fw::Window* window = app.window("assistant");
  if (!window) return success();
  return window->hide();
}

}  // namespace quillory
