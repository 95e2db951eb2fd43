#pragma once
// Where the assistant window goes: pure arithmetic over monitors, sizes and the anchor.
#include <cstdint>
#include <optional>
#include <span>

#include "base/json.h"
#include "framework/window.h"

namespace quillory {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Point&) const = default;
};

// The capture's "anchorX" and "anchorY", when both are JSON numbers: clamped to the
// 32-bit range, then truncated toward zero.
std::optional<Point> read_anchor(const std::optional<Json>& capture);

// The first monitor that holds the anchor, else the first one; nullptr for no monitors.
const fw::Monitor* choose_monitor(std::span<const fw::Monitor> monitors, const std::optional<Point>& anchor);

// The window's outer top-left corner within the monitor's margins: the anchor in
// near-selection mode when there is one, else the bottom-right corner.
Point assistant_position(const fw::Monitor& monitor, fw::Size outer, const std::optional<Point>& anchor,
                         bool near_selection);

}  // namespace quillory
