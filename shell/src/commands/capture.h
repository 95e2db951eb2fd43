#pragma once
// The commands that work through the native text bridge: capturing the selection
// of another application, applying a replacement and undoing it, the clipboard,
// and the bridge's access status.
#include <cstddef>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "commands/native_state.h"
#include "framework/app.h"

namespace quillory {

inline constexpr std::size_t kMaxReplacementCharacters = 400;
inline constexpr std::size_t kMaxClipboardBytes = 8000;

// kind "manual" or "automatic". The new capture, with a fresh "token", becomes
// the current one and the undo text is forgotten.
Result<Json> capture_text(fw::App& app, NativeState& state, const std::string& kind);

// Writes the replacement into the captured selection (or, with undo, restores the
// text it replaced); an apply keeps the target's text afterwards for the undo.
Result<Json> apply_text(fw::App& app, NativeState& state, const std::string& replacement, bool undo);

// Forgets the capture and the undo text: always without a token, else only when
// it is the held capture's token.
void clear_capture(NativeState& state, const std::optional<std::string>& token);

Result<Json> copy_text(fw::App& app, const std::string& text);
Result<Json> native_status(fw::App& app);
Result<Json> request_permission(fw::App& app);

}  // namespace quillory
