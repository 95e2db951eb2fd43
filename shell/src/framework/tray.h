/*
 * Plain data for a tray icon: its tooltip, optional image, menu entries and the callback handed a
 * chosen entry's id.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/context.h"

namespace quillory::fw {

class App;

struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
};

struct TrayIcon {
  std::string tooltip;
  std::vector<MenuItem> menu;
  std::function<void(App&, const std::string& item_id)> on_menu;
  std::optional<Icon> image;
};

}  // namespace quillory::fw
