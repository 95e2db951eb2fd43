#include "framework/plugins.h"

#include <string>
#include <utility>

namespace quillory::fw {
namespace {

// A service whose page commands are not offered yet: every call is refused.
class ServiceSlot : public Plugin {
 public:
  explicit ServiceSlot(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  bool handle(App&, const std::string&, Call&) override { return false; }

 private:
  std::string name_;
};

}  // namespace

std::unique_ptr<Plugin> global_shortcut_plugin() { return std::make_unique<ServiceSlot>("global-shortcut"); }

}  // namespace quillory::fw
