/*
 * Keeps settings in settings.json in the per-user configuration folder; each command finds the
 * file through settings_path, which also creates the folder. settings_get returns the stored text
 * as it is, settings_set validates an object, puts it in the shared state and replaces the file,
 * and load_settings_object parses a file for start-up.
 */
#include "commands/settings_file.h"

#include "platform/files.h"

namespace quillory {

Result<std::filesystem::path> settings_path(fw::App& app) {
  auto folder = app.config_folder();
  if (!folder.ok()) return folder.failure();
  if (auto made = platform::create_folders(folder.value()); !made.ok()) return made.failure();
  return folder.value() / "settings.json";
}

Result<Json> settings_get(fw::App& app) {
  auto path = settings_path(app);
  if (!path.ok()) return path.failure();
  if (!platform::path_exists(path.value())) return Json(nullptr);
  auto text = platform::read_text_file(path.value());
  if (!text.ok()) return text.failure();
  // Wrapped as a JSON string, not parsed, so even malformed text comes back as written.
  return Json(std::move(text).value());
}

Status settings_set(fw::App& app, NativeState& state, const Json& settings) {
  if (!settings.is_object()) return fail("Invalid settings");
  const std::string text = to_compact_json(settings);
  // The limit counts the compact text, which is the form written to the file.
  if (text.size() > kMaxSettingsBytes) return fail("Invalid settings");

  // In effect before the file is touched; a failed write does not undo it.
  state.current_settings.replace(settings);

  auto path = settings_path(app);
  if (!path.ok()) return path.failure();
  return platform::replace_file(path.value(), text);
}

std::optional<Json> load_settings_object(const std::filesystem::path& path) {
  auto text = platform::read_text_file(path);
  if (!text.ok()) return std::nullopt;
  auto value = parse_json(text.value());
  if (!value || !value->is_object()) return std::nullopt;
  return value;
}

}  // namespace quillory
