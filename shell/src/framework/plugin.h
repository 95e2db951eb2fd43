#pragma once
// A framework service the page reaches as "plugin:<name>|<command>".
#include <string>

#include "framework/command.h"

namespace quillory::fw {

class App;

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Answers the call through call.respond; false when the plugin has no such command.
  virtual bool handle(App& app, const std::string& command, Call& call) = 0;
};

}  // namespace quillory::fw
