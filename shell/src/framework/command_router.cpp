/*
 * Routes each page call. A call from any page other than the program's own is refused, and a name
 * without the "plugin:" prefix goes to the program's handler. A plugin call first passes the
 * permission check and takes its URL scope. It then goes to the first plugin of the named
 * namespace that accepts the command. Every refusal answers the call with a failure reply.
 */
#include "framework/command_router.h"

namespace quillory::fw {
namespace {

constexpr std::string_view kPrefix = "plugin:";

bool to_plugin(App& app, std::span<const std::unique_ptr<Plugin>> plugins, Call& call) {
  // For example, "plugin:window|title" leaves rest "window|title", ns "window" and command
  // "title"; a name without "|" matches no plugin.
  const std::string_view rest = std::string_view(call.name).substr(kPrefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return false;
  const std::string_view ns = rest.substr(0, bar);
  const std::string command(rest.substr(bar + 1));
  for (const auto& plugin : plugins) {
    if (plugin->name() == ns && plugin->handle(app, command, call)) return true;
  }
  return false;
}

}  // namespace

void route_call(App& app, const PermissionTable& permissions, std::span<const std::unique_ptr<Plugin>> plugins,
                const CommandHandler& on_command, Call& call) {
  // A navigated or foreign page reaches nothing, whatever it calls.
  if (call.origin != PageOrigin::Own) {
    call.respond(Reply::failure("Refused: the call does not come from the program's own page"));
    return;
  }
  if (!call.name.starts_with(kPrefix)) {
    if (!on_command || !on_command(app, call)) call.respond(Reply::failure("Unknown command: " + call.name));
    return;
  }
  auto scope = check_plugin_call(permissions, call.name, call.window, call.origin);
  if (!scope.ok()) {
    call.respond(Reply::failure(scope.error()));
    return;
  }
  call.scope = std::move(scope).value();
  if (!to_plugin(app, plugins, call)) call.respond(Reply::failure(call.name + " is not supported by this program"));
}

}  // namespace quillory::fw
