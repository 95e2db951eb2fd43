/*
 * Reads typed values from a command's JSON arguments and turns each absence or type mismatch into
 * a Failure that names the command and the key. Arguments that never parsed arrive as a discarded
 * value and get their own message. Only a view of the command name and a reference to the
 * arguments are kept, so both must outlive the object.
 */
#include "commands/arguments.h"

namespace quillory {

const Json* Arguments::find(std::string_view key) const {
  // Arguments that are not an object, discarded ones included, read as though every key were
  // absent.
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

Failure Arguments::missing(std::string_view key) const {
  // A discarded value means the text never parsed, so calling the key missing would mislead.
  if (args_.is_discarded()) return unreadable(key);
  return fail("Command " + std::string(command_) + " is missing its argument " + std::string(key));
}

Failure Arguments::unreadable(std::string_view key) const {
  return fail("Command " + std::string(command_) + " cannot read its argument " + std::string(key) +
              ": the arguments are not JSON or are nested too deeply");
}

Failure Arguments::wrong_type(std::string_view key, std::string_view expected) const {
  return fail("Command " + std::string(command_) + " needs " + std::string(expected) + " for its argument " +
              std::string(key));
}

Result<std::string> Arguments::string(std::string_view key) const {
  const Json* v = find(key);
  if (!v) return missing(key);
  if (!v->is_string()) return wrong_type(key, "a string");
  return v->get<std::string>();
}

Result<bool> Arguments::boolean(std::string_view key) const {
  const Json* v = find(key);
  if (!v) return missing(key);
  if (!v->is_boolean()) return wrong_type(key, "a boolean");
  return v->get<bool>();
}

Result<std::optional<std::string>> Arguments::optional_string(std::string_view key) const {
  // The optional readers never call missing, so without this check discarded arguments would read
  // as all keys absent and succeed.
  if (args_.is_discarded()) return unreadable(key);
  const Json* v = find(key);
  // An absent key and an explicit null both give no value.
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return wrong_type(key, "a string or null");
  return std::optional<std::string>{v->get<std::string>()};
}

Result<std::optional<bool>> Arguments::optional_boolean(std::string_view key) const {
  if (args_.is_discarded()) return unreadable(key);
  const Json* v = find(key);
  if (!v || v->is_null()) return std::optional<bool>{};
  if (!v->is_boolean()) return wrong_type(key, "a boolean or null");
  return std::optional<bool>{v->get<bool>()};
}

Result<Json> Arguments::value(std::string_view key) const {
  const Json* v = find(key);
  if (!v) return missing(key);
  // A present null comes back as null; only an absent key fails.
  return *v;
}

}  // namespace quillory
