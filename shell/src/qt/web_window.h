#pragma once
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <memory>

#include "framework/context.h"
#include "framework/window.h"
#include "linux/qt/x11.h"
#include "qt/page_channel.h"

namespace quillory::fw {

// Stays on the program's own page: any other navigation is refused, and what would
// open a new window goes to open_link instead.
class OwnPage : public QWebEnginePage {
 public:
  OwnPage(QWebEngineProfile* profile, QObject* parent, std::function<void(const QUrl&)> open_link);
  static bool is_own(const QUrl& url);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  std::function<void(const QUrl&)> open_link_;
};

class WebWindow : public QWebEngineView, public Window {
 public:
  // on_close returns true when the close goes on.
  WebWindow(const WindowConfig& config, PageChannel::Receiver receiver, std::function<bool(WebWindow&)> on_close,
            std::function<void()> on_page_load);

  const std::string& label() const override { return config_.label; }
  std::string title() const override { return windowTitle().toStdString(); }
  Status show() override;
  Status hide() override;
  Status focus() override;
  Result<Size> outer_size(const Monitor& on) override;
  Status set_position(std::int32_t x, std::int32_t y) override;

  PageChannel& channel() { return *channel_; }
  // Loads the window's page; the window exists without it until then.
  void load_page();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // In physical pixels; none when the window manager gives the window no frame.
  FrameExtents frame();
  QSize logical_size();

  WindowConfig config_;
  OwnPage* page_;
  PageChannel* channel_;
  std::function<bool(WebWindow&)> on_close_;
};

}  // namespace quillory::fw
