#pragma once
// What command bodies and handlers may ask of the desktop framework.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "framework/shortcut.h"
#include "framework/tray.h"
#include "framework/window.h"

namespace quillory::fw {

// A restart that did not happen: why the new process could not start, and
// whether a key could not be taken back (another program took it meanwhile),
// so that no shortcut of this process is registered any more.
struct RestartOutcome {
  Status started = success();
  bool shortcuts_lost = false;
};

class App {
 public:
  virtual ~App() = default;

  // The application identifier of the built-in configuration (reverse domain).
  virtual const std::string& identifier() = 0;
  virtual const std::string& product_name() = 0;
  virtual const std::string& version() = 0;

  // The folder that holds the program's executable.
  virtual Result<std::filesystem::path> resource_folder() = 0;
  // The per-user configuration folder for this application's identifier.
  virtual Result<std::filesystem::path> config_folder() = 0;

  // nullptr when no window has that label (never created, or destroyed).
  virtual Window* window(std::string_view label) = 0;
  virtual Result<std::vector<Monitor>> monitors() = 0;

  virtual Status emit(std::string_view event, const Json& payload) = 0;
  virtual Status emit_to(std::string_view label, std::string_view event, const Json& payload) = 0;

  // The configured icon, when the program carries one.
  virtual std::optional<Icon> default_window_icon() = 0;
  // Built at once; it shows in the desktop's notification area, also in one that
  // starts later, and stays for the rest of the process.
  virtual Status add_tray_icon(TrayIcon icon) = 0;
  // Whether a notification area holds one of the program's tray icons now.
  virtual bool tray_shown() = 0;

  virtual ShortcutService& shortcuts() = 0;

  // Runs the work on the asynchronous runtime, off the event-loop thread.
  virtual Status spawn(std::function<void()> work) = 0;

  virtual void exit(int code) = 0;
  // Starts the program anew, with the shortcut's keys already free for it, then
  // ends this process; when the new process cannot be started, this one keeps
  // running, takes its keys back and says why.
  virtual RestartOutcome restart() = 0;
};

}  // namespace quillory::fw
