#include "qt/engine.h"

#include <unistd.h>

#include <QQuickWindow>
#include <cstdlib>
#include <filesystem>

#include "base/word_list.h"
#include "qt/asset_scheme.h"

namespace quillory::fw {
namespace {

// A GPU the system renders with has a render node; without one, OpenGL is Mesa's
// software rasterizer, which costs the process its compiler and its start.
bool has_render_node() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

void prepare_engine() {
  // Chromium's sandbox cannot run as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  // Without a GPU the pages are drawn in software, as Chromium draws them then: its
  // compositor and Qt Quick's software renderer, without OpenGL.
  if (!has_render_node()) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Nor does the window system's OpenGL get loaded for nothing.
    ::setenv("QT_XCB_GL_INTEGRATION", "none", 0);
  }
  // Pages of the one site share one renderer: the two windows of the program's page
  // cost one process, and the second compiles the script from the first one's cache.
  // A restarted program inherits the flags as this one leaves them.
  const char* flags = ::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", with_word(flags ? flags : "", "--process-per-site").c_str(), 1);
  register_asset_scheme();
}

}  // namespace quillory::fw
