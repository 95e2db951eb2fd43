#pragma once
// Assembles the application and runs it: the program's only door into the framework.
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

// Creates the windows, runs the set-up step, then the event loop. Returns the exit code.
int run(Builder builder, Context context);

// Must come before anything else of the framework in the process.
void prepare_process();

}  // namespace quillory::fw
