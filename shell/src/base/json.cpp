/*
 * Parses JSON with a nesting limit enforced from the parser's callback, and writes it back in
 * compact form.
 */
#include "base/json.h"

namespace quillory {
namespace {
struct TooDeep {};
}  // namespace

std::optional<Json> parse_json(std::string_view text, int max_depth) {
  // Throwing is how the parse is stopped: returning false from an nlohmann callback only drops
  // that element. A container opening at depth max_depth or deeper aborts the whole parse.
  auto limit_depth = [max_depth](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= max_depth) {
      throw TooDeep{};
    }
    return true;
  };
  try {
    Json value = Json::parse(text.begin(), text.end(), limit_depth, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
  } catch (const TooDeep&) {
    return std::nullopt;
  }
}

std::string to_compact_json(const Json& value) {
  // Invalid UTF-8 inside strings is written as U+FFFD instead of throwing.
  return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace quillory
