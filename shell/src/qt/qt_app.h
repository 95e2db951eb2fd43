/*
 * Declares QtApp, the App over Qt used by run. Members are destroyed in reverse order, so tasks_
 * is joined first, then shortcuts, trays, windows, plugins and the event hub. The builder and
 * context are kept for the app's whole life, because setup, commands, window events and
 * configuration lookups read them after construction.
 */
#pragma once
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

#include "framework/app.h"
#include "framework/builder.h"
#include "framework/event_hub.h"
#include "framework/task_runtime.h"
#include "linux/qt/x11_shortcuts.h"
#include "qt/asset_scheme.h"
#include "qt/qt_trays.h"
#include "qt/web_window.h"

namespace quillory::fw {

class QtApp : public App {
 public:
  // Moves the builder's plugins in and starts all plugins, so a QApplication must already exist.
  QtApp(Builder builder, Context context);
  ~QtApp() override;

  // The configured windows, in their order.
  void create_windows();
  // Call after create_windows, so the setup step finds every window.
  Status run_setup();

  const std::string& identifier() override { return context_.config.identifier; }
  const std::string& product_name() override { return context_.config.product_name; }
  const std::string& version() override { return context_.config.version; }
  Result<std::filesystem::path> resource_folder() override;
  Result<std::filesystem::path> config_folder() override;
  Window* window(std::string_view label) override;
  Result<std::vector<Monitor>> monitors() override;
  Status emit(std::string_view event, const Json& payload) override;
  Status emit_to(std::string_view label, std::string_view event, const Json& payload) override;
  std::optional<Icon> default_window_icon() override;
  Status add_tray_icon(TrayIcon icon) override;
  // True only while a notification area actually holds one of the tray icons.
  bool tray_shown() override { return trays_.shown(); }
  ShortcutService& shortcuts() override { return shortcuts_; }
  // The work runs on tasks_, which is joined before the rest of the app goes away.
  Status spawn(std::function<void()> work) override { return tasks_.spawn(std::move(work)); }
  void exit(int code) override;
  RestartOutcome restart() override;

 private:
  void receive(Call& call);
  bool close_requested(WebWindow& window);
  void destroy_window(const std::string& label);
  void load_hidden_pages();

  // Its setup, on_command and on_window_event are used long after construction.
  Builder builder_;
  Context context_;
  EventHub events_;
  std::vector<std::unique_ptr<Plugin>> plugins_;  // the framework's own services first, then the builder's
  std::unique_ptr<AssetSchemeHandler> assets_;
  // Keyed by label; std::less<> allows lookup by string_view.
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;
  // The trays get the app so their menu handlers can be called with it.
  QtTrays trays_{*this};
  QTimer hidden_pages_wait_;
  // Set by the first call to load_hidden_pages, which blocks any later call.
  bool hidden_pages_loaded_ = false;
  X11Shortcuts shortcuts_;
  TaskRuntime tasks_;  // joined first, while everything its tasks answer through still exists
};

}  // namespace quillory::fw
