#pragma once
// Runs one command of a plugin the way the router hands it over, and keeps the reply.
#include <optional>
#include <string>

#include "framework/plugin.h"

namespace quillory::testing {

struct PluginAnswer {
  bool handled = false;
  std::optional<fw::Reply> reply;
};

inline PluginAnswer call_plugin(fw::Plugin& plugin, fw::App& app, const std::string& command, const Json& args,
                                const std::string& window = "main", fw::UrlScope scope = {}) {
  PluginAnswer answer;
  fw::Call call{"plugin:" + plugin.name() + "|" + command,
                args,
                window,
                [&answer](fw::Reply r) { answer.reply = std::move(r); },
                fw::PageOrigin::Own,
                std::move(scope)};
  answer.handled = plugin.handle(app, command, call);
  return answer;
}

}  // namespace quillory::testing
