#pragma once
#include <cstddef>
#include <string_view>

namespace quillory::platform {

inline constexpr const char* kInvalidUtf8 = "stream did not contain valid UTF-8";

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The number of characters (Unicode scalar values) of valid UTF-8.
std::size_t count_scalar_values(std::string_view utf8);

}  // namespace quillory::platform
