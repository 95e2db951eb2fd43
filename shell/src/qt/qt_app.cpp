/*
 * Runs the application over Qt: it owns the windows, plugins, event hub, trays, shortcuts and task
 * runtime. The constructor starts the plugins and installs the asset scheme handler.
 * create_windows then builds every configured window, loading visible pages at once and hidden
 * ones later. Calls from pages pass through receive to the command router. A close request goes to
 * the builder's window-event handler, which may veto it; otherwise the window is destroyed on the
 * next loop turn, and the loop ends when none is left.
 */
#include "qt/qt_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWebEngineProfile>
#include <utility>

#include "framework/command_router.h"
#include "framework/core_plugins.h"
#include "framework/event_plugin.h"
#include "platform/detached_process.h"
#include "platform/folders.h"
#include "qt/screen_pixels.h"

namespace quillory::fw {
namespace {

// The longest time, in milliseconds, that hidden pages wait for the first shown page.
constexpr int kHiddenPagesWaitMs = 5000;

}  // namespace

// The event hub delivers to a window by label; a label with no window, such as one already
// destroyed, drops the message.
QtApp::QtApp(Builder builder, Context context)
    : builder_(std::move(builder)),
      context_(std::move(context)),
      events_([this](const std::string& label, std::int64_t callback, const Json& message) {
        if (auto it = windows_.find(label); it != windows_.end())
          it->second->channel().deliver_event(callback, message);
      }) {
  // The framework's own plugins go in before the builder's, with the event plugin first.
  plugins_.push_back(event_plugin(events_));
  plugins_.push_back(app_plugin());
  plugins_.push_back(window_plugin());
  // The builder's plugins are moved over, so clearing drops only their moved-from pointers.
  for (auto& plugin : builder_.plugins) plugins_.push_back(std::move(plugin));
  builder_.plugins.clear();
  // Plugins start only once the whole list is built, each in list order.
  for (auto& plugin : plugins_) plugin->start(*this);

  // Kept in a unique_ptr so the address handed to the profile stays valid until the destructor
  // removes it.
  assets_ = std::make_unique<AssetSchemeHandler>(embedded_assets(), context_.config.content_security_policy);
  QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(kScheme, assets_.get());
  if (context_.default_icon) QApplication::setWindowIcon(to_qicon(*context_.default_icon));
}

QtApp::~QtApp() {
  // Pages go before the profile's scheme handler.
  windows_.clear();
  // Removed while assets_ still exists; member destruction frees it afterwards.
  QWebEngineProfile::defaultProfile()->removeUrlSchemeHandler(assets_.get());
}

void QtApp::create_windows() {
  WebWindow* first_shown = nullptr;
  for (const WindowConfig& config : context_.config.windows) {
    const std::string label = config.label;
    // On every page load start, the window's event registrations are forgotten, so a reloaded page
    // starts with none. The label is copied because the lambda outlives this loop iteration.
    auto window = std::make_unique<WebWindow>(
        config, [this](Call& call) { receive(call); }, [this](WebWindow& w) { return close_requested(w); },
        [this, label] { events_.forget_window(label); });
    // A visible window is shown, focused if configured, and gets its page at once; the first of
    // these becomes the one the hidden pages wait for.
    if (config.visible) {
      (void)window->show();
      if (config.focus) (void)window->focus();
      window->load_page();
      if (!first_shown) first_shown = window.get();
    }
    // If a label repeats, the map keeps the first window and the new one is destroyed with the
    // unused node.
    windows_.emplace(label, std::move(window));
  }
  // The pages of hidden windows wait until the first shown page has painted (or failed),
  // so that they do not compete with it; within a bound, whatever happens.
  if (!first_shown) return load_hidden_pages();
  // The window is the connection context, so these connections go away if it is destroyed first.
  QObject::connect(&first_shown->channel(), &PageChannel::painted, first_shown, [this] { load_hidden_pages(); });
  QObject::connect(first_shown->page(), &QWebEnginePage::loadFinished, first_shown, [this](bool ok) {
    if (!ok) load_hidden_pages();
  });
  // Whichever comes first, painted, failed load or timeout, starts the hidden pages.
  hidden_pages_wait_.setSingleShot(true);
  QObject::connect(&hidden_pages_wait_, &QTimer::timeout, [this] { load_hidden_pages(); });
  hidden_pages_wait_.start(kHiddenPagesWaitMs);
}

void QtApp::load_hidden_pages() {
  // Runs once: the first trigger sets the flag and any later trigger returns here.
  if (std::exchange(hidden_pages_loaded_, true)) return;
  hidden_pages_wait_.stop();
  // Walks the configuration rather than the label-sorted map, so pages load in configured order;
  // windows already closed are skipped.
  for (const WindowConfig& config : context_.config.windows) {
    if (config.visible) continue;
    if (auto it = windows_.find(config.label); it != windows_.end()) it->second->load_page();
  }
}

// With no setup step, setup succeeds.
Status QtApp::run_setup() { return builder_.setup ? builder_.setup(*this) : success(); }

void QtApp::receive(Call& call) { route_call(*this, context_.permissions, plugins_, builder_.on_command, call); }

// The handler may set close_prevented; returning false makes the window ignore its close event.
bool QtApp::close_requested(WebWindow& window) {
  WindowEvent event{WindowEventKind::CloseRequested};
  if (builder_.on_window_event) builder_.on_window_event(*this, window, event);
  if (event.close_prevented) return false;
  // Destroyed once the close event has been handled.
  QTimer::singleShot(0, qApp, [this, label = window.label()] { destroy_window(label); });
  return true;
}

void QtApp::destroy_window(const std::string& label) {
  events_.forget_window(label);
  windows_.erase(label);
  // The program ends by itself only when no window is left, hidden ones included.
  if (windows_.empty()) exit(0);
}

Result<std::filesystem::path> QtApp::resource_folder() { return platform::executable_folder(); }

Result<std::filesystem::path> QtApp::config_folder() { return platform::app_config_folder(context_.config.identifier); }

// std::less<> lets the string_view be looked up without building a std::string.
Window* QtApp::window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

Result<std::vector<Monitor>> QtApp::monitors() {
  std::vector<Monitor> list;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect area = physical_area(*screen);
    // Each screen's physical size at its logical top-left, the convention of physical_area.
    list.push_back(
        {area.x(), area.y(), static_cast<std::uint32_t>(area.width()), static_cast<std::uint32_t>(area.height())});
  }
  return list;
}

Status QtApp::emit(std::string_view event, const Json& payload) {
  events_.emit(event, payload);
  return success();
}

Status QtApp::emit_to(std::string_view label, std::string_view event, const Json& payload) {
  events_.emit(event, payload, label);
  return success();
}

std::optional<Icon> QtApp::default_window_icon() { return context_.default_icon; }

Status QtApp::add_tray_icon(TrayIcon tray_icon) {
  trays_.add(std::move(tray_icon));
  return success();
}

// Ends the event loop, so run returns this code from exec.
void QtApp::exit(int code) { QCoreApplication::exit(code); }

// On failure the outcome carries the error, with its second field set only when the shortcuts
// could not be registered again.
RestartOutcome QtApp::restart() {
  auto executable = platform::executable_path();
  if (!executable.ok()) return {fail("Quillory could not restart: " + executable.error())};
  // The new process registers the shortcut as soon as its page loads, long before
  // this one has ended: the keys have to be free by then.
  shortcuts_.release_all();
  // A detached start leaves no child of ours behind.
  if (auto started = platform::start_detached({executable.value().string()}); !started.ok()) {
    auto back = shortcuts_.take_back();
    return {fail("Quillory could not restart: " + started.error() +
                 (back.ok() ? "" : ". The shortcut could not be taken back: " + back.error())),
            !back.ok()};
  }
  // Success ends this process's loop and returns an empty outcome.
  QCoreApplication::exit(0);
  return {};
}

}  // namespace quillory::fw
