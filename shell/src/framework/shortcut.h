#pragma once
#include <cstdint>
#include <string>

namespace quillory::fw {

// A global shortcut as the shortcut service parsed it.
struct Shortcut {
  std::uint32_t modifiers = 0;
  std::string key;
  std::uint32_t id = 0;
  bool operator==(const Shortcut&) const = default;
};

}  // namespace quillory::fw
