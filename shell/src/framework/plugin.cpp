/*
 * Helpers that plugin handle methods use to read call arguments and to refuse unusable ones.
 */
#include "framework/plugin.h"

namespace quillory::fw {

const Json* argument(const Json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  // The pointer points into args and is valid only while args lives.
  return it == args.end() ? nullptr : &*it;
}

bool refuse_arguments(Call& call, const std::string& plugin, const std::string& command) {
  call.respond(Reply::failure("Invalid arguments for " + plugin + "|" + command));
  return true;
}

}  // namespace quillory::fw
