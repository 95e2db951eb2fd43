#pragma once
// The fields of the settings record that the native side reads or sets itself. The
// page owns the record, its defaults and its checks; here a field that is absent or
// of another type reads as the default named beside it.
#include "base/json.h"

namespace quillory {

// "mode" is "automatic" (default "manual"): the shortcut is off.
bool automatic_mode(const Json& settings);

// "categories" is an array of at least one element (default none).
bool has_assistance_category(const Json& settings);

// "floating" is exactly "near-selection" (default "corner").
bool floats_near_selection(const Json& settings);

// "background" is true (default false): closing the main window only hides it.
bool runs_in_background(const Json& settings);

// Sets "paused" to true, added when missing; nothing else changes.
void pause_assistance(Json& settings);

}  // namespace quillory
