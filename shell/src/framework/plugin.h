#pragma once
// A framework service the page reaches as "plugin:<name>|<command>".
#include <string>
#include <string_view>

#include "framework/command.h"

namespace quillory::fw {

class App;

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Once, when the application is built and before any window exists.
  virtual void start(App&) {}
  // Answers the call through call.respond; false when the plugin has no such command.
  virtual bool handle(App& app, const std::string& command, Call& call) = 0;
};

// The argument under the key, when the arguments are an object that has it.
const Json* argument(const Json& args, std::string_view key);

// Answers the call with the failure for arguments the command cannot use; true,
// so that handle can return it.
bool refuse_arguments(Call& call, const std::string& plugin, const std::string& command);

}  // namespace quillory::fw
