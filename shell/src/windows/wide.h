#pragma once
// Windows' wide text is UTF-16.
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace quillory::platform {

inline std::wstring wide(std::string_view utf8) {
  const std::u16string text = utf8_to_utf16(utf8);
  return std::wstring(text.begin(), text.end());
}

// Nothing when a surrogate is unpaired.
inline std::optional<std::string> narrow(std::wstring_view text) {
  return utf16_to_utf8(std::u16string(text.begin(), text.end()));
}

}  // namespace quillory::platform
