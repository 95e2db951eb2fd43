#pragma once
// What the program hands the framework: its plugins, set-up step and handlers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/command.h"
#include "framework/context.h"
#include "framework/plugin.h"

namespace quillory::fw {

using SetupStep = std::function<Status(App&)>;
using WindowEventHandler = std::function<void(App&, Window&, WindowEvent&)>;
// Returns false when the name is not one of the program's commands.
using CommandHandler = std::function<bool(App&, Call&)>;

struct Builder {
  std::vector<std::unique_ptr<Plugin>> plugins;
  SetupStep setup;
  WindowEventHandler on_window_event;
  CommandHandler on_command;
};

}  // namespace quillory::fw
