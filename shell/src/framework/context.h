#pragma once
// The built-in configuration, ready for the framework to run with.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "base/rgba_image.h"
#include "framework/permissions.h"

namespace quillory::fw {

using Icon = platform::RgbaImage;

struct WindowConfig {
  std::string label;
  std::string url;  // relative to the embedded page, may carry a query
  std::string title;
  int width = 0;
  int height = 0;
  std::optional<int> min_width;
  std::optional<int> min_height;
  bool visible = true;
  bool focus = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string service_origin;
  std::string content_security_policy;
  std::vector<WindowConfig> windows;
};

struct Context {
  AppConfig config;
  std::optional<Icon> default_icon;
  PermissionTable permissions;
};

// Reads the configuration embedded at build time; the failure text names what is wrong.
Result<AppConfig> parse_app_config(const Json& config);

}  // namespace quillory::fw
