/*
 * Restarts via the framework, forgetting the shortcut if its registration was lost.
 */
#include "commands/restart.h"

namespace quillory {

Status restart_app(fw::App& app, NativeState& state) {
  fw::RestartOutcome outcome = app.restart();
  if (outcome.shortcuts_lost) state.registered_shortcut.replace(std::nullopt);
  return outcome.started;
}

}  // namespace quillory
