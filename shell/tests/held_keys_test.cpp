/*
 * Tests HeldKeys, which takes key press and release events with timestamps and reports from
 * press() whether a press is new. The parameterised test feeds each sequence and counts the
 * presses reported as new. The cases show that auto-repeat is not counted, whether it comes as
 * extra presses or as a release and a press at the same moment. A release followed by a later
 * press counts again, even one millisecond later, and two keys are tracked on their own.
 */
#include "framework/held_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillory::fw {
namespace {

struct KeyEvent {
  bool press;
  std::uint8_t keycode;
  std::uint32_t time;
};

struct HeldCase {
  const char* name;
  std::vector<KeyEvent> events;
  int new_presses;
};

// Lets gtest print a case by its name in failure output instead of its bytes.
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldKeysCase : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldKeysCase, CountsEachPressOnceWhateverTheRepeats) {
  HeldKeys keys;
  int presses = 0;
  for (const KeyEvent& e : GetParam().events) {
    if (!e.press) {
      keys.release(e.keycode, e.time);
    } else if (keys.press(e.keycode, e.time)) {
      ++presses;
    }
  }
  EXPECT_EQ(presses, GetParam().new_presses);
}

constexpr bool P = true, R = false;

INSTANTIATE_TEST_SUITE_P(
    Sequences, HeldKeysCase,
    ::testing::Values(
        HeldCase{"one tap", {{P, 58, 100}, {R, 58, 180}}, 1},
        HeldCase{"held, repeats as presses alone", {{P, 58, 100}, {P, 58, 600}, {P, 58, 633}, {R, 58, 700}}, 1},
        HeldCase{"held, repeats as a release and a press at one time",
                 {{P, 58, 100}, {R, 58, 600}, {P, 58, 600}, {R, 58, 633}, {P, 58, 633}, {R, 58, 700}},
                 1},
        HeldCase{"two taps", {{P, 58, 100}, {R, 58, 180}, {P, 58, 400}, {R, 58, 480}}, 2},
        HeldCase{"a tap right after a held press",
                 {{P, 58, 100}, {P, 58, 600}, {R, 58, 700}, {P, 58, 701}, {R, 58, 780}},
                 2},
        HeldCase{"two keys, each held", {{P, 58, 100}, {P, 59, 150}, {P, 58, 600}, {P, 59, 600}, {R, 58, 700}}, 2}));

}  // namespace
}  // namespace quillory::fw
