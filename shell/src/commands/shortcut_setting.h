#pragma once
#include <string>

#include "base/result.h"
#include "commands/native_state.h"
#include "framework/app.h"

namespace quillory {

inline constexpr std::size_t kMaxShortcutBytes = 80;

// Registers the shortcut in place of the one held; on any failure the held one stays.
Status set_shortcut(fw::App& app, NativeState& state, const std::string& text);

}  // namespace quillory
