#include "qt/web_window.h"

#include <QCloseEvent>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWindow>
#include <cmath>

#include "linux/qt/x11.h"
#include "qt/asset_scheme.h"
#include "qt/page_script.h"
#include "qt/screen_pixels.h"

namespace quillory::fw {

bool OwnPage::is_own(const QUrl& url) { return url.scheme() == kScheme && url.host() == kHost; }

bool OwnPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) { return is_own(url); }

namespace {

// Stands in for the new window just long enough to learn its address; it never loads.
class LinkCatcher : public QWebEnginePage {
 public:
  LinkCatcher(QWebEngineProfile* profile, QObject* parent, std::function<void(const QUrl&)> open_link)
      : QWebEnginePage(profile, parent), open_link_(std::move(open_link)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) override {
    if (is_main_frame && !done_) {
      done_ = true;
      open_link_(url);
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void(const QUrl&)> open_link_;
  bool done_ = false;
};

}  // namespace

OwnPage::OwnPage(QWebEngineProfile* profile, QObject* parent, std::function<void(const QUrl&)> open_link)
    : QWebEnginePage(profile, parent), open_link_(std::move(open_link)) {}

QWebEnginePage* OwnPage::createWindow(WebWindowType) { return new LinkCatcher(profile(), this, open_link_); }

WebWindow::WebWindow(const WindowConfig& config, PageChannel::Receiver receiver,
                     std::function<bool(WebWindow&)> on_close, std::function<void()> on_page_load)
    : config_(config), on_close_(std::move(on_close)) {
  // A link that would open a new window goes to the default browser, within the window's opener grants.
  page_ = new OwnPage(QWebEngineProfile::defaultProfile(), this, [this](const QUrl& url) {
    channel_->submit("plugin:opener|open_url", Json{{"url", url.toString().toStdString()}}, [](const Reply& reply) {
      if (!reply.ok) qWarning("A link was not opened: %s", reply.value.get<std::string>().c_str());
    });
  });
  channel_ = new PageChannel(
      config_.label, [this] { return OwnPage::is_own(page_->url()); }, std::move(receiver), this);
  auto* web_channel = new QWebChannel(page_);
  web_channel->registerObject(QStringLiteral("quillory"), channel_);
  page_->setWebChannel(web_channel);

  QWebEngineScript script;
  script.setName(QStringLiteral("quillory-desktop"));
  script.setSourceCode(desktop_object_script());
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  page_->scripts().insert(script);
  QObject::connect(page_, &QWebEnginePage::loadStarted, this, std::move(on_page_load));
  setPage(page_);

  setWindowTitle(QString::fromStdString(config_.title));
  resize(config_.width, config_.height);
  if (config_.min_width && config_.min_height) setMinimumSize(*config_.min_width, *config_.min_height);
  if (config_.always_on_top) setWindowFlag(Qt::WindowStaysOnTopHint);
  // An unfocused window never takes the focus when it is shown.
  if (!config_.focus) setAttribute(Qt::WA_ShowWithoutActivating);

  winId();  // the window exists in the window system from the start, shown or not
}

void WebWindow::load_page() {
  setUrl(QUrl(QStringLiteral("%1://%2/").arg(kScheme, kHost) + QString::fromStdString(config_.url)));
}

Status WebWindow::show() {
  if (config_.skip_taskbar) set_skip_taskbar(*this);
  QWebEngineView::show();
  return success();
}

Status WebWindow::hide() {
  QWebEngineView::hide();
  return success();
}

Status WebWindow::focus() {
  raise();
  activateWindow();
  return success();
}

FrameExtents WebWindow::frame() {
  // The window manager tells, in physical pixels, even before the window was first shown.
  if (auto extents = await_frame_extents(*this)) return *extents;
  const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  const qreal ratio = devicePixelRatioF();
  auto physical = [ratio](int pixels) { return static_cast<int>(std::lround(pixels * ratio)); };
  return FrameExtents{physical(margins.left()), physical(margins.right()), physical(margins.top()),
                      physical(margins.bottom())};
}

QSize WebWindow::logical_size() {
  // Qt 6.4 under X11 can take the size the window gets on its way to a screen of
  // another scale in the old screen's factor and keep it; the window's own pixels
  // and the screen they are on tell its size.
  const std::optional<QRect> inside = inside_on_root(*this);
  const QScreen* on = inside ? screen_at_physical(inside->center()) : nullptr;
  if (!on) return size();
  const qreal ratio = on->devicePixelRatio();
  return QSize(static_cast<int>(std::lround(inside->width() / ratio)),
               static_cast<int>(std::lround(inside->height() / ratio)));
}

Result<Size> WebWindow::outer_size(const Monitor& on) {
  // The window keeps its logical size from screen to screen, so its pixels are those of the monitor's scale.
  const QScreen* screen = screen_of(on);
  const qreal ratio = screen ? screen->devicePixelRatio() : devicePixelRatioF();
  const QSize logical = logical_size();
  const FrameExtents f = frame();
  return Size{static_cast<std::uint32_t>(std::lround(logical.width() * ratio) + f.left + f.right),
              static_cast<std::uint32_t>(std::lround(logical.height() * ratio) + f.top + f.bottom)};
}

Status WebWindow::set_position(std::int32_t x, std::int32_t y) {
  const FrameExtents f = frame();
  // The inside of the frame whose corner is (x, y), in the coordinates of the screen it lands on;
  // Qt's own move() does not know the frame of a window that was never shown.
  const QPoint inside(x + f.left, y + f.top);
  const QScreen* target = screen_at_physical(QPoint(x, y));
  if (!target) target = screen();
  const QRect logical(physical_to_logical(inside, *target), logical_size());
  // Under Qt 6.4 on X11 each step is needed. Only Qt's own geometry takes the window to a
  // screen of another scale at its size there, a size read from the window's pixels since Qt's
  // may be in the old screen's factor. A hidden widget holds its geometry back until it is
  // shown and then lays it over any other move, so its window takes it now. A logical pixel
  // of a scaled screen spans several physical ones, so the exact place goes to X directly.
  setGeometry(logical);
  windowHandle()->setGeometry(logical);
  move_inside_exactly(*this, inside.x(), inside.y());
  return success();
}

void WebWindow::closeEvent(QCloseEvent* event) {
  if (on_close_(*this)) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace quillory::fw
