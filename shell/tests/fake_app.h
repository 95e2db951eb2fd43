/*
 * FakeApp implements fw::App for unit tests without a real platform. Folders point into a
 * ScratchFolder, emit and emit_to append to events, tray icons go into trays, and exit and restart
 * only record what was asked. Its windows are FakeWindows held by label, which log each action and
 * report a size that tests can set. Tests read and assign the public fields directly to arrange
 * inputs and check effects.
 */
#pragma once
// An App for unit tests: a scratch configuration folder, recorded events and trays.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/app.h"
#include "scratch_folder.h"

namespace quillory::testing {

// Each show, hide, focus and move is appended to calls as text and succeeds; outer_size and title
// return whatever the fields hold.
class FakeWindow : public fw::Window {
 public:
  explicit FakeWindow(std::string label) : label_(std::move(label)) {}
  const std::string& label() const override { return label_; }
  std::string title() const override { return window_title; }
  Status show() override { return record("show"); }
  Status hide() override { return record("hide"); }
  Status focus() override { return record("focus"); }
  Result<fw::Size> outer_size() override { return size; }
  Status set_position(std::int32_t x, std::int32_t y) override { return record("move " + std::to_string(x) + "," + std::to_string(y)); }

  std::vector<std::string> calls;
  fw::Size size{410, 560};
  std::string window_title = "Quillory Assistant";

 private:
  Status record(std::string call) {
    calls.push_back(std::move(call));
    return success();
  }
  std::string label_;
};

struct EmittedEvent {
  std::string target;  // empty: every window
  std::string event;
  Json payload;
};

class FakeApp : public fw::App {
 public:
  FakeApp() {
    // Runs after every member is initialised, so scratch already exists here; the path-less
    // defaults below are replaced with folders inside it.
    config_folder_result = scratch.path() / "config" / "app.quillory.test";
    resource_folder_result = scratch.path() / "resources";
  }

  const std::string& identifier() override { return app_identifier; }
  const std::string& product_name() override { return app_name; }
  const std::string& version() override { return app_version; }
  Result<std::filesystem::path> resource_folder() override { return resource_folder_result; }
  Result<std::filesystem::path> config_folder() override { return config_folder_result; }
  // Returns a pointer into the map, which stays valid as other windows are added, or null for a
  // label never added.
  fw::Window* window(std::string_view label) override {
    auto it = windows.find(std::string(label));
    return it == windows.end() ? nullptr : &it->second;
  }
  Result<std::vector<fw::Monitor>> monitors() override { return monitor_list; }
  Status emit(std::string_view event, const Json& payload) override {
    events.push_back({"", std::string(event), payload});
    return success();
  }
  Status emit_to(std::string_view label, std::string_view event, const Json& payload) override {
    events.push_back({std::string(label), std::string(event), payload});
    return success();
  }
  std::optional<fw::Icon> default_window_icon() override { return icon; }
  Status add_tray_icon(fw::TrayIcon tray) override {
    trays.push_back(std::move(tray));
    return success();
  }
  void exit(int code) override { exit_code = code; }
  void restart() override { ++restarts; }

  // emplace leaves an existing window with that label untouched and returns it.
  FakeWindow& add_window(const std::string& label) { return windows.emplace(label, FakeWindow(label)).first->second; }
  // Requires config_folder_result to hold a path.
  std::filesystem::path settings_file() const { return config_folder_result.value() / "settings.json"; }

  ScratchFolder scratch;
  std::string app_identifier = "app.quillory.test";
  std::string app_name = "Quillory";
  std::string app_version = "0.1.2";
  // Tests can assign these to change what the matching App methods return.
  Result<std::filesystem::path> config_folder_result = std::filesystem::path();
  Result<std::filesystem::path> resource_folder_result = std::filesystem::path();
  Result<std::vector<fw::Monitor>> monitor_list = std::vector<fw::Monitor>{};
  std::map<std::string, FakeWindow> windows;
  std::vector<EmittedEvent> events;
  std::vector<fw::TrayIcon> trays;
  std::optional<fw::Icon> icon;
  std::optional<int> exit_code;
  int restarts = 0;
};

}  // namespace quillory::testing
