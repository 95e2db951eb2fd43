#pragma once
// The bridge exchange alone, made from the benchmark the way the program makes it,
// against the instant stand-in bridge (which answers at once without a scenario).
#include <cstdlib>
#include <optional>

#include "commands/bridge_client.h"
#include "fake_app.h"
#include "measure.h"

class BareBridge {
 public:
  BareBridge() {
    ::unsetenv("QUILLORY_BRIDGE_SCENARIO");
    const auto folder = app_.resource_folder().value() / "binaries";
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(QUILLORY_STAND_IN_BRIDGE, folder / "quillory-selection");
  }

  // How long one exchange took; nothing when it failed.
  std::optional<double> exchange_ms(const quillory::Json& request) {
    const auto start = Clock::now();
    if (!quillory::run_bridge_request(app_, request).ok()) return std::nullopt;
    return milliseconds_since(start);
  }

  const std::filesystem::path& scratch() const { return app_.scratch.path(); }

 private:
  quillory::testing::FakeApp app_;
};
