#pragma once
// JSON with objects in byte order of their keys (std::map over std::string).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quillory {

using Json = nlohmann::json;

// Deep enough for every record the program exchanges; deeper input from the
// page, the bridge or a file is refused before it can exhaust the stack.
inline constexpr int kMaxJsonDepth = 128;

// One JSON value with optional surrounding white space; nothing else after it.
std::optional<Json> parse_json(std::string_view text, int max_depth = kMaxJsonDepth);

// Compact form: no white space, keys sorted, only '"', '\' and U+0000-U+001F escaped.
// Strings are valid UTF-8 wherever they come from our parser.
std::string to_compact_json(const Json& value);

}  // namespace quillory
