// "plugin:opener|open_url": a URL within the call's scope, opened in the user's default browser.
#include "linux/plugins/opener_plugin.h"

#include <cstdlib>
#include <sstream>

#include "framework/permissions.h"
#include "platform/detached_process.h"

namespace quillory::fw {
namespace {

// BROWSER, when set, is a list of commands separated by ':'; in each, "%s" stands
// for the URL, which otherwise comes last. Without it the desktop's own opener.
std::vector<std::vector<std::string>> browser_commands(const std::string& url) {
  const char* browser = std::getenv("BROWSER");
  if (!browser || !*browser) return {{"xdg-open", url}};
  std::vector<std::vector<std::string>> commands;
  std::istringstream entries(browser);
  std::string entry;
  while (std::getline(entries, entry, ':')) {
    std::istringstream words(entry);
    std::vector<std::string> command;
    bool placed = false;
    for (std::string word; words >> word;) {
      for (auto at = word.find("%s"); at != std::string::npos; at = word.find("%s", at + url.size())) {
        word.replace(at, 2, url);
        placed = true;
      }
      command.push_back(std::move(word));
    }
    if (command.empty()) continue;
    if (!placed) command.push_back(url);
    commands.push_back(std::move(command));
  }
  return commands;
}

class OpenerPlugin : public Plugin {
 public:
  std::string name() const override { return "opener"; }

  bool handle(App&, const std::string& command, Call& call) override {
    if (command != "open_url") return false;
    const Json* url = argument(call.args, "url");
    if (!url || !url->is_string()) return refuse_arguments(call, name(), command);
    const std::string& text = url->get_ref<const std::string&>();
    if (!url_allowed(call.scope, text)) {
      call.respond(Reply::failure("Not allowed to open this URL"));
      return true;
    }
    std::string reason = "BROWSER names no command";
    for (const auto& browser : browser_commands(text)) {
      auto started = platform::start_detached(browser);
      if (started.ok()) {
        call.respond(Reply::success(nullptr));
        return true;
      }
      reason = started.error();
    }
    call.respond(Reply::failure("Could not open the URL: " + reason));
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> opener_plugin() { return std::make_unique<OpenerPlugin>(); }

}  // namespace quillory::fw
