/*
 * Checks that both UTF conversions round-trip every sequence length, and that utf16_to_utf8
 * refuses unpaired surrogates with std::nullopt.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace quillory::platform {
namespace {

TEST(Utf16, ConvertsEveryLengthOfCharacterBothWays) {
  // The last case puts U+10FFFF, the highest code point, between ASCII letters to catch miscounted
  // bytes.
  const std::pair<std::string, std::u16string> cases[] = {
      {"", u""},
      {"qx_native_", u"qx_native_"},
      {"\xC3\xA9", u"\u00E9"},              // two bytes
      {"\xE2\x82\xAC", u"\u20AC"},          // three bytes
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // four bytes: a surrogate pair
      {"a\xF4\x8F\xBF\xBF"
       "b",
       u"a\U0010FFFFb"},
  };
  for (const auto& [utf8, utf16] : cases) {
    EXPECT_EQ(utf8_to_utf16(utf8), utf16) << utf8;
    EXPECT_EQ(utf16_to_utf8(utf16), utf8) << utf8;
  }
}

TEST(Utf16, RefusesUnpairedSurrogates) {
  // A lone high, a lone low, a high before a non-surrogate, a spare high before a valid pair, and
  // a low before its high.
  const std::u16string refused[] = {
      {char16_t(0xD83D)},
      {char16_t(0xDE00)},
      {char16_t(0xD83D), u'a'},
      {char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
      {u'a', char16_t(0xDE00), char16_t(0xD83D)},
  };
  for (const auto& text : refused) EXPECT_EQ(utf16_to_utf8(text), std::nullopt) << text.size();
}

}  // namespace
}  // namespace quillory::platform
