#pragma once
#include <filesystem>

#include "base/json.h"
#include "base/result.h"
#include "commands/native_state.h"
#include "framework/app.h"

namespace quillory {

inline constexpr std::size_t kMaxSettingsBytes = 16000;

// The path of settings.json; creates its folder on every call.
Result<std::filesystem::path> settings_path(fw::App& app);

// The file's text unchanged, or null when there is no file.
Result<Json> settings_get(fw::App& app);

// Puts a settings object in effect, then writes it in compact form.
Status settings_set(fw::App& app, NativeState& state, const Json& settings);

// The object in the file, or nothing when it is absent, unreadable or not a JSON object.
std::optional<Json> load_settings_object(const std::filesystem::path& path);

}  // namespace quillory
