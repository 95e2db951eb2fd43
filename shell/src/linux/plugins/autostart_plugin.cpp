// "plugin:autostart|enable", "disable" and "is_enabled": launch at login through an
// XDG autostart entry that starts this executable exactly as a normal start does.
#include "linux/plugins/autostart_plugin.h"

#include "framework/app.h"
#include "linux/plugins/desktop_entry.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace quillory::fw {
namespace {

// The entry lives at <config home>/autostart/<app identifier>.desktop; if the config home cannot
// be found, the failure is passed on unchanged and every command reports it.
Result<std::filesystem::path> entry_path(App& app) {
  auto home = platform::config_home();
  if (!home.ok()) return home.failure();
  return home.value() / "autostart" / (app.identifier() + ".desktop");
}

// Finds the executable first and creates the autostart folder if needed, then replaces any
// existing entry, so enabling again rewrites the entry instead of failing.
Status enable(App& app, const std::filesystem::path& entry) {
  auto exe = platform::executable_path();
  if (!exe.ok()) return exe.failure();
  if (auto made = platform::create_folders(entry.parent_path()); !made.ok()) return made;
  return platform::replace_file(entry, autostart_entry(app.product_name(), exe.value()));
}

class AutostartPlugin : public Plugin {
 public:
  std::string name() const override { return "autostart"; }

  bool handle(App& app, const std::string& command, Call& call) override {
    // Unknown commands return false so another plugin can take them; the three known commands
    // always respond and return true.
    if (command != "enable" && command != "disable" && command != "is_enabled") return false;
    auto entry = entry_path(app);
    if (!entry.ok()) {
      call.respond(Reply::failure("Launch at login is unavailable: " + entry.error()));
    } else if (command == "is_enabled") {
      // The answer depends only on whether the file exists; its contents are not checked.
      call.respond(Reply::success(platform::path_exists(entry.value())));
    } else {
      // enable writes the entry and disable removes it; in both cases a single Status decides the
      // reply.
      const Status changed = command == "enable" ? enable(app, entry.value()) : platform::remove_file(entry.value());
      call.respond(changed.ok() ? Reply::success(nullptr)
                                : Reply::failure("Launch at login could not be changed: " + changed.error()));
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> autostart_plugin() { return std::make_unique<AutostartPlugin>(); }

}  // namespace quillory::fw
