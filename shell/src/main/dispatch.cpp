#include "main/dispatch.h"

#include <functional>
#include <map>

#include "main/arguments.h"
#include "main/settings_file.h"

namespace quillory {
namespace {

using Body = std::function<Result<Json>(fw::App&, NativeState&, const Arguments&)>;

Result<Json> to_null(const Status& status) {
  if (!status.ok()) return status.failure();
  return Json(nullptr);
}

const std::map<std::string, Body, std::less<>>& command_table() {
  static const std::map<std::string, Body, std::less<>> table = {
      {"settings_get", [](fw::App& app, NativeState&, const Arguments&) { return settings_get(app); }},
      {"settings_set",
       [](fw::App& app, NativeState& state, const Arguments& args) -> Result<Json> {
         auto settings = args.value("settings");
         if (!settings.ok()) return settings.failure();
         return to_null(settings_set(app, state, settings.value()));
       }},
  };
  return table;
}

}  // namespace

bool dispatch_command(fw::App& app, NativeState& state, fw::Call& call) {
  const auto& table = command_table();
  auto found = table.find(call.name);
  if (found == table.end()) return false;
  Result<Json> outcome = found->second(app, state, Arguments(call.name, call.args));
  call.respond(outcome.ok() ? fw::Reply::success(outcome.value()) : fw::Reply::failure(outcome.error()));
  return true;
}

}  // namespace quillory
