/*
 * Tests parse_json: it accepts exactly one value with whitespace around it and rejects empty
 * input, trailing data, trailing commas, single quotes, invalid UTF-8 and lone surrogate escapes.
 * Nesting deeper than kMaxJsonDepth is refused.
 */
#include "base/json.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(Json, ParsesOneValueWithWhiteSpaceAndNothingElse) {
  EXPECT_EQ(parse_json(" \r\n\t{\"a\":1}\n"), (Json{{"a", 1}}));
  for (const char* bad : {"", " ", "{} {}", "{\"a\":1}x", "[1,]", "{'a':1}", "\"\xFF\"", "\"\\ud800\""}) {
    EXPECT_FALSE(parse_json(bad).has_value()) << bad;
  }
}

TEST(Json, RefusesNestingBeyondTheBound) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth)).has_value());
  EXPECT_FALSE(parse_json(nested(kMaxJsonDepth + 1)).has_value());
  EXPECT_FALSE(parse_json(nested(100000)).has_value());
  // Deep input is refused even when it never closes.
  EXPECT_FALSE(parse_json(std::string(100000, '[')).has_value());
}

}  // namespace
}  // namespace quillory
