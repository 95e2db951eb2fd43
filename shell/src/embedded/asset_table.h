#pragma once
// The built page, each file one brotli stream, keyed by its URL path.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillory::fw {

struct Asset {
  std::string_view key;  // "/index.html", "/assets/…"
  std::span<const std::uint8_t> brotli;
};

using AssetTable = std::span<const Asset>;

// The file's bytes, decompressed afresh; nothing for an unknown key or a broken stream.
std::optional<std::string> lookup_asset(AssetTable table, std::string_view key);

// What the build embedded (generated).
AssetTable embedded_assets();
std::string_view embedded_config_json();
std::string_view embedded_permissions_json();
std::span<const std::uint8_t> embedded_icon_png();

}  // namespace quillory::fw
