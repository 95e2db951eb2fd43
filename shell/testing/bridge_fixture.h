#pragma once
// Puts the stand-in bridge where a FakeApp's program looks for the real one and
// scripts it through its scenario file (format: stand_in_bridge.cpp).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_app.h"
#include "platform/process.h"
#include "system_probe.h"

namespace quillory::testing {

class StandInBridge {
 public:
  explicit StandInBridge(FakeApp& app) : folder_(app.scratch.path() / "bridge") {
    const auto binaries = app.resource_folder().value() / "binaries";
    std::filesystem::create_directories(binaries);
    place_executable(stand_in_bridge(), binaries / platform::executable_file_name("quillory-selection"));
    std::filesystem::create_directories(folder_);
    script(Json::object());
    set_environment("QUILLORY_BRIDGE_SCENARIO", scenario_file().string());
  }
  StandInBridge(const StandInBridge&) = delete;
  StandInBridge& operator=(const StandInBridge&) = delete;
  ~StandInBridge() { unset_environment("QUILLORY_BRIDGE_SCENARIO"); }

  // Every run records itself.
  void script(Json scenario) {
    scenario["record"] = record_file().string();
    write_file(scenario_file(), scenario.dump());
  }

  // The scenario as the last run left it (the target field's state).
  Json scenario() const { return Json::parse(read_file(scenario_file())); }

  // One {"pid", "request"} per run, oldest first.
  std::vector<Json> runs() const {
    std::vector<Json> runs;
    std::ifstream in(record_file());
    for (std::string line; std::getline(in, line);) runs.push_back(Json::parse(line));
    return runs;
  }

  // The request of the last run, parsed.
  Json last_request() const { return Json::parse(runs().back()["request"].get<std::string>()); }

 private:
  std::filesystem::path scenario_file() const { return folder_ / "scenario.json"; }
  std::filesystem::path record_file() const { return folder_ / "runs.jsonl"; }
  std::filesystem::path folder_;
};

}  // namespace quillory::testing
