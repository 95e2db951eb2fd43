/*
 * Works out where the assistant window goes. read_anchor takes a point from the capture JSON,
 * choose_monitor picks the monitor holding it, and assistant_position clamps the window's top-left
 * corner into that monitor's margins, aiming at the anchor or else the bottom-right corner. Sums
 * are done in 64 bits and clamped back to 32.
 */
#include "commands/assistant_placement.h"

#include <algorithm>
#include <limits>

namespace quillory {
namespace {

// Space kept clear on each side of the monitor, larger at the bottom.
constexpr std::int64_t kLeft = 12, kTop = 12, kRight = 12, kBottom = 40;
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

std::optional<std::int32_t> coordinate(const Json& capture, const char* key) {
  auto it = capture.find(key);
  if (it == capture.end() || !it->is_number()) return std::nullopt;
  // Clamping before the cast keeps large doubles in range: 3e10 becomes 2147483647, and -7.9 then
  // truncates to -7.
  const double value = std::clamp(it->get<double>(), static_cast<double>(kMin), static_cast<double>(kMax));
  return static_cast<std::int32_t>(value);  // truncates toward zero
}

// Worked out wide, so that no sum can overflow, and kept within what a position can hold.
std::int32_t narrow(std::int64_t value) { return static_cast<std::int32_t>(std::clamp(value, kMin, kMax)); }

std::int32_t on_axis(std::int64_t start, std::int64_t length, std::int64_t outer, std::int64_t low_margin,
                     std::int64_t high_margin, std::optional<std::int64_t> target) {
  // The corner may go from the low margin to where the far edge meets the high margin; a window
  // too big for that room pins to lo. E.g. monitor at 0, width 1920, window 400: lo 12, hi 1508,
  // so no target gives 1508, 30 stays 30, and 1800 becomes 1508.
  const std::int64_t lo = start + low_margin;
  const std::int64_t hi = std::max(lo, start + length - outer - high_margin);
  return narrow(std::clamp(target.value_or(hi), lo, hi));
}

}  // namespace

std::optional<Point> read_anchor(const std::optional<Json>& capture) {
  if (!capture || !capture->is_object()) return std::nullopt;
  auto x = coordinate(*capture, "anchorX");
  auto y = coordinate(*capture, "anchorY");
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

const fw::Monitor* choose_monitor(std::span<const fw::Monitor> monitors, const std::optional<Point>& anchor) {
  if (monitors.empty()) return nullptr;
  if (anchor) {
    for (const fw::Monitor& m : monitors) {
      const std::int64_t x = m.x, y = m.y;
      // Edges are half-open, so a point on a right or bottom edge belongs to the next monitor;
      // where monitors overlap, the first match wins.
      if (x <= anchor->x && anchor->x < x + m.width && y <= anchor->y && anchor->y < y + m.height) return &m;
    }
  }
  return &monitors.front();
}

Point assistant_position(const fw::Monitor& monitor, fw::Size outer, const std::optional<Point>& anchor,
                         bool near_selection) {
  // Without near-selection mode or without an anchor, both axes take hi, the bottom-right corner.
  const bool to_anchor = near_selection && anchor;
  return {
      on_axis(monitor.x, monitor.width, outer.width, kLeft, kRight,
              to_anchor ? std::optional<std::int64_t>(anchor->x) : std::nullopt),
      on_axis(monitor.y, monitor.height, outer.height, kTop, kBottom,
              to_anchor ? std::optional<std::int64_t>(anchor->y) : std::nullopt),
  };
}

}  // namespace quillory
