#pragma once
#include <cstdint>
#include <vector>

namespace quillory::platform {

// An image as 32-bit RGBA, rows from the top, no padding.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace quillory::platform
