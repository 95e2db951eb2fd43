/*
 * Tests the choice of monitor and the assistant window's position from a capture's anchor point.
 * The expected points follow from a 12-pixel margin on the left, right and top and a 40-pixel
 * margin at the bottom: on 1920×1080 with a 410×560 window the corner is (1920−410−12,
 * 1080−560−40) = (1498, 480).
 */
#include "commands/assistant_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillory {
namespace {

const fw::Monitor kFullHd{0, 0, 1920, 1080};
const fw::Monitor kRight{1920, 0, 2560, 1440};
const fw::Size kWindow{410, 560};

// Chains the three steps: read the anchor, pick a monitor, then place; with no monitor there is
// nothing to place.
std::optional<Point> place(const std::vector<fw::Monitor>& monitors, fw::Size outer, const std::optional<Json>& capture,
                           bool near_selection) {
  const auto anchor = read_anchor(capture);
  const fw::Monitor* monitor = choose_monitor(monitors, anchor);
  if (!monitor) return std::nullopt;
  return assistant_position(*monitor, outer, anchor, near_selection);
}

// A capture with the two anchor keys plus a token key.
Json at(Json x, Json y) { return Json{{"anchorX", std::move(x)}, {"anchorY", std::move(y)}, {"token", "t"}}; }

TEST(AssistantPlacement, CornerOrNearTheSelection) {
  struct Case {
    const char* name;
    std::vector<fw::Monitor> monitors;
    fw::Size outer;
    std::optional<Json> capture;
    bool near_selection;
    std::optional<Point> expected;  // nothing: shown where it is
  };
  // Near the selection, the anchor is clamped into the same box that the corner bounds: at(1800,
  // 100) gives x = min(1800, 1498) and keeps y = 100, and at(5, 5) rises to the 12-pixel margins.
  // A window too tall or too wide for that box is pinned to the top or left margin, 1028 being
  // 1080 less 52.
  const std::vector<Case> cases = {
      {"corner", {kFullHd}, kWindow, std::nullopt, false, Point{1498, 480}},
      {"near without a capture", {kFullHd}, kWindow, std::nullopt, true, Point{1498, 480}},
      {"near, anchor lowered to hi", {kFullHd}, kWindow, at(1800, 100), true, Point{1498, 100}},
      {"near, anchor raised to lo", {kFullHd}, kWindow, at(5, 5), true, Point{12, 12}},
      {"corner ignores the anchor's place", {kFullHd}, kWindow, at(700, 300), false, Point{1498, 480}},
      {"near, anchor inside the bounds", {kFullHd}, kWindow, at(700, 300), true, Point{700, 300}},
      {"second monitor holds the anchor, corner", {kFullHd, kRight}, kWindow, at(2000, 100), false, Point{4058, 840}},
      {"second monitor holds the anchor, near", {kFullHd, kRight}, kWindow, at(2000, 100), true, Point{2000, 100}},
      {"anchor on the right edge belongs to the next monitor",
       {kFullHd, kRight},
       kWindow,
       at(1920, 0),
       false,
       Point{4058, 840}},
      {"anchor on the bottom edge is off the monitor",
       {kFullHd, {0, 1080, 1920, 1080}},
       kWindow,
       at(0, 1080),
       false,
       Point{1498, 1560}},
      {"anchor in a gap uses the first monitor, clamped",
       {kFullHd, {2000, 0, 1920, 1080}},
       kWindow,
       at(1950, 900),
       true,
       Point{1498, 480}},
      {"anchor as text is no anchor", {kFullHd, kRight}, kWindow, at("2000", 100), true, Point{1498, 480}},
      {"one anchor key missing is no anchor", {kFullHd}, kWindow, Json{{"anchorX", 700}}, true, Point{1498, 480}},
      {"fractions truncate toward zero", {{-100, -100, 1920, 1080}}, kWindow, at(100.9, -0.5), true, Point{100, 0}},
      {"huge anchors clamp to 32 bits, then to the bounds",
       {kFullHd},
       kWindow,
       at(1e12, 18446744073709551615u),
       true,
       Point{1498, 480}},
      {"hugely negative anchor is on no monitor", {kRight, kFullHd}, kWindow, at(-1e12, 5), true, Point{1932, 12}},
      {"height of at least the monitor less 52 goes to the top margin",
       {kFullHd},
       {410, 1028},
       std::nullopt,
       false,
       Point{1498, 12}},
      {"taller than the monitor goes to the top margin too",
       {kFullHd},
       {410, 5000},
       at(700, 900),
       true,
       Point{700, 12}},
      {"width of at least the monitor less 24 goes to the left margin",
       {kFullHd},
       {1896, 560},
       at(900, 300),
       true,
       Point{12, 300}},
      {"monitor left of the origin", {{-1920, -200, 1920, 1080}}, kWindow, std::nullopt, false, Point{-422, 280}},
      {"no monitors: shown where it is", {}, kWindow, at(10, 10), true, std::nullopt},
  };
  // Monitors include their left and top edges but not their right and bottom ones, so (1920, 0)
  // falls on kRight, whose corner is (1920+2560−410−12, 1440−560−40) = (4058, 840). An anchor on
  // no monitor uses the first listed one: −1e12 clamps to the lowest 32-bit value, misses both,
  // and kRight, listed first, gives (1932, 12).
  for (const Case& c : cases) {
    EXPECT_EQ(place(c.monitors, c.outer, c.capture, c.near_selection), c.expected) << c.name;
  }
}

TEST(AssistantPlacement, AnchorsAreReadOnlyFromTwoNumbers) {
  EXPECT_EQ(read_anchor(at(3, 4)), (Point{3, 4}));
  // Values beyond the 32-bit range clamp to its ends, and fractions drop toward zero, so −7.99
  // gives −7.
  EXPECT_EQ(read_anchor(at(-2147483649.0, 2147483648.0)), (Point{-2147483647 - 1, 2147483647}));
  EXPECT_EQ(read_anchor(at(-7.99, 7.99)), (Point{-7, 7}));
  EXPECT_FALSE(read_anchor(std::nullopt));
  // A null or boolean coordinate, or a capture that is not an object holding both numbers, yields
  // no anchor.
  EXPECT_FALSE(read_anchor(at(nullptr, 4)));
  EXPECT_FALSE(read_anchor(at(true, 4)));
  EXPECT_FALSE(read_anchor(Json::array({1, 2})));
}

}  // namespace
}  // namespace quillory
