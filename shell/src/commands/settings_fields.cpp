/*
 * Reads settings fields with typed fallbacks. field finds a key, and text_or and flag_or return
 * the fallback when it is absent or of another type.
 */
#include "commands/settings_fields.h"

#include <string_view>

namespace quillory {
namespace {

const Json* field(const Json& settings, std::string_view key) {
  auto it = settings.find(key);
  return it == settings.end() ? nullptr : &*it;
}

std::string_view text_or(const Json& settings, std::string_view key, std::string_view fallback) {
  const Json* value = field(settings, key);
  // The view points into settings and is valid only while that field is unchanged.
  return value && value->is_string() ? std::string_view(value->get_ref<const std::string&>()) : fallback;
}

bool flag_or(const Json& settings, std::string_view key, bool fallback) {
  const Json* value = field(settings, key);
  return value && value->is_boolean() ? value->get<bool>() : fallback;
}

}  // namespace

bool automatic_mode(const Json& settings) { return text_or(settings, "mode", "manual") == "automatic"; }

bool has_assistance_category(const Json& settings) {
  const Json* categories = field(settings, "categories");
  // Examples: [] is false, ["x"] is true, and a non-empty object is false.
  return categories && categories->is_array() && !categories->empty();
}

bool floats_near_selection(const Json& settings) { return text_or(settings, "floating", "corner") == "near-selection"; }

bool runs_in_background(const Json& settings) { return flag_or(settings, "background", false); }

void pause_assistance(Json& settings) { settings["paused"] = true; }

}  // namespace quillory
