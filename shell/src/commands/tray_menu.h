/*
 * Tray menu handler: item ids open, pause and quit; others do nothing.
 */
#pragma once
#include <string>

#include "commands/native_state.h"
#include "framework/app.h"

namespace quillory {

void handle_tray_menu_event(fw::App& app, NativeState& state, const std::string& item_id);

}  // namespace quillory
