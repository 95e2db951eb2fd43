#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillory::platform {

inline constexpr const char* kInvalidUtf8 = "stream did not contain valid UTF-8";

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The number of characters (Unicode scalar values) of valid UTF-8.
std::size_t count_scalar_values(std::string_view utf8);

// Valid UTF-8 as UTF-16.
std::u16string utf8_to_utf16(std::string_view utf8);

// UTF-16 as UTF-8; nothing when a surrogate is unpaired.
std::optional<std::string> utf16_to_utf8(std::u16string_view utf16);

}  // namespace quillory::platform
