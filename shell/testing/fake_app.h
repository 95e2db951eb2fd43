/*
 * Stands in for the framework's App, its windows and its shortcut service in tests. Each platform
 * call is logged in a public list, then answered from public fields that a test sets beforehand.
 * Windows and the shortcut service hold a reference to FakeApp::probe, not a copy, so a probe
 * assigned after add_window still sees their calls. Failures are scripted by operation name for
 * windows and by direction for shortcuts. The call is logged before the failure is returned, so a
 * failing call still shows in calls.
 */
#pragma once
// An App for unit tests: a scratch configuration folder, recorded events, trays and
// shortcut registrations, and failures scripted per operation.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/task_runtime.h"
#include "scratch_folder.h"

namespace quillory::testing {

// Called at every platform operation, so a test can look at the state meanwhile.
using OperationProbe = std::function<void(const std::string& operation)>;

// Holds probe_ by reference, so it must not outlive the OperationProbe it was given; FakeApp's
// windows bind to FakeApp's own probe member.
class FakeWindow : public fw::Window {
 public:
  FakeWindow(std::string label, const OperationProbe& probe) : label_(std::move(label)), probe_(probe) {}
  const std::string& label() const override { return label_; }
  std::string title() const override { return window_title; }
  Status show() override { return record("show"); }
  Status hide() override { return record("hide"); }
  Status focus() override { return record("focus"); }
  // A scripted "size" failure is returned instead of a size; otherwise the size field's current
  // value is returned.
  Result<fw::Size> outer_size(const fw::Monitor&) override {
    if (auto failed = record("size"); !failed.ok()) return failed.failure();
    return size;
  }
  Status set_position(std::int32_t x, std::int32_t y) override {
    return record("move " + std::to_string(x) + "," + std::to_string(y));
  }

  std::vector<std::string> calls;
  std::map<std::string, std::string> failures;  // operation name ("show", "move", …) → its failure text
  fw::Size size{410, 560};
  std::string window_title = "Quillory Assistant";

 private:
  // The failure lookup uses the text before the first space, so "move 10,20" matches
  // failures["move"]; a call with no space is its own name. The probe sees the label in front, as
  // in "main show", while calls keeps only the call.
  Status record(std::string call) {
    if (probe_) probe_(label_ + " " + call);
    const std::string name = call.substr(0, call.find(' '));
    calls.push_back(std::move(call));
    if (auto it = failures.find(name); it != failures.end()) return fail(it->second);
    return success();
  }
  std::string label_;
  const OperationProbe& probe_;
};

class FakeShortcuts : public fw::ShortcutService {
 public:
  explicit FakeShortcuts(const OperationProbe& probe) : probe_(probe) {}
  // The probe gets only "register" or "unregister", while the logged entry adds the shortcut:
  // modifiers 3 and key "M" give "register 3+M". A set failure text makes every call in that
  // direction fail, and the call is still logged.
  Status register_shortcut(const fw::Shortcut& s) override { return record("register", s, register_failure); }
  Status unregister_shortcut(const fw::Shortcut& s) override { return record("unregister", s, unregister_failure); }
  void set_listener(Listener l) override { listener = std::move(l); }

  std::vector<std::string> calls;  // "register 3+M": the modifier bits, then the key
  std::optional<std::string> register_failure;
  std::optional<std::string> unregister_failure;
  Listener listener;

 private:
  Status record(const std::string& what, const fw::Shortcut& s, const std::optional<std::string>& failure) {
    if (probe_) probe_(what);
    calls.push_back(what + " " + std::to_string(s.modifiers) + "+" + s.key);
    if (failure) return fail(*failure);
    return success();
  }
  const OperationProbe& probe_;
};

struct EmittedEvent {
  std::string target;  // empty: every window
  std::string event;
  Json payload;
};

class FakeApp : public fw::App {
 public:
  FakeApp() {
    config_folder_result = scratch.path() / "config" / "app.quillory.test";
    resource_folder_result = scratch.path() / "resources";
  }

  const std::string& identifier() override { return app_identifier; }
  const std::string& product_name() override { return app_name; }
  const std::string& version() override { return app_version; }
  Result<std::filesystem::path> resource_folder() override { return resource_folder_result; }
  Result<std::filesystem::path> config_folder() override { return config_folder_result; }
  // std::map keeps element addresses across later inserts, so the pointer stays valid while the
  // window is in the map; an unknown label gives nullptr.
  fw::Window* window(std::string_view label) override {
    auto it = windows.find(std::string(label));
    return it == windows.end() ? nullptr : &it->second;
  }
  Result<std::vector<fw::Monitor>> monitors() override {
    if (probe) probe("monitors");
    return monitor_list;
  }
  // Only emit reports to the probe; emit_to is logged in events but not probed. A broadcast is
  // stored with an empty target.
  Status emit(std::string_view event, const Json& payload) override {
    if (probe) probe("emit " + std::string(event));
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
  bool tray_shown() override { return tray_is_shown; }
  fw::ShortcutService& shortcuts() override { return shortcut_service; }
  Status spawn(std::function<void()> work) override { return tasks.spawn(std::move(work)); }
  // Records the code and returns; the process keeps running.
  void exit(int code) override { exit_code = code; }
  fw::RestartOutcome restart() override {
    ++restarts;
    return restart_result;
  }

  // try_emplace leaves an existing window untouched, so adding a label twice returns the first
  // window with its log and failures.
  FakeWindow& add_window(const std::string& label) { return windows.try_emplace(label, label, probe).first->second; }
  // Follows config_folder_result, so a test that moves the config folder moves this file too.
  std::filesystem::path settings_file() const { return config_folder_result.value() / "settings.json"; }

  OperationProbe probe;
  ScratchFolder scratch;
  std::string app_identifier = "app.quillory.test";
  std::string app_name = "Quillory";
  std::string app_version = "0.1.2";
  Result<std::filesystem::path> config_folder_result = std::filesystem::path();
  Result<std::filesystem::path> resource_folder_result = std::filesystem::path();
  Result<std::vector<fw::Monitor>> monitor_list = std::vector<fw::Monitor>{};
  std::map<std::string, FakeWindow> windows;
  std::vector<EmittedEvent> events;
  std::vector<fw::TrayIcon> trays;
  bool tray_is_shown = true;
  FakeShortcuts shortcut_service{probe};
  std::optional<fw::Icon> icon;
  std::optional<int> exit_code;
  int restarts = 0;
  fw::RestartOutcome restart_result;
  fw::TaskRuntime tasks;  // last: joined before anything its tasks may use goes
};

}  // namespace quillory::testing
