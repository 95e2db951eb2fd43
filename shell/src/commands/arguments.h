#pragma once
// Decoding one command argument by its kind; a failure names the command and the key.
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace quillory {

class Arguments {
 public:
  Arguments(std::string_view command, const Json& args) : command_(command), args_(args) {}

  Result<std::string> string(std::string_view key) const;
  Result<bool> boolean(std::string_view key) const;
  Result<std::optional<std::string>> optional_string(std::string_view key) const;
  Result<std::optional<bool>> optional_boolean(std::string_view key) const;
  // Any JSON value; null passes as null.
  Result<Json> value(std::string_view key) const;

 private:
  const Json* find(std::string_view key) const;
  Failure missing(std::string_view key) const;
  Failure unreadable(std::string_view key) const;
  Failure wrong_type(std::string_view key, std::string_view expected) const;

  std::string_view command_;
  const Json& args_;
};

}  // namespace quillory
