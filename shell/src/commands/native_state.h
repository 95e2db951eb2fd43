#pragma once
// The one application state of the process. Lock rules: one field's lock at a
// time, never across a bridge exchange, window, event, file or store operation;
// the single nesting is expected_text inside current_capture (clearing a capture).
#include <mutex>
#include <optional>
#include <string>

#include "base/json.h"
#include "commands/guarded.h"
#include "framework/shortcut.h"

namespace quillory {

struct NativeState {
  Guarded<Json> current_settings{Json::object()};
  Guarded<std::optional<Json>> current_capture;
  Guarded<std::optional<std::string>> expected_text;
  Guarded<std::optional<fw::Shortcut>> registered_shortcut;
  std::mutex credential_lock;
};

}  // namespace quillory
