// The engine's floor: one bare window of the same Qt WebEngine, prepared the way the
// program prepares it, on a page of one line served from the same scheme: no page
// script, no second window, no tray. The benchmarks start it beside the program.
#include <QApplication>
#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "floor_page.h"
#include "qt/asset_scheme.h"
#include "qt/engine.h"

namespace {

class FloorPage : public QWebEngineUrlSchemeHandler {
 public:
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    auto* buffer = new QBuffer(job);
    buffer->setData(kFloorPage);
    job->reply("text/html", buffer);
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace quillory::fw;
  prepare_engine();
  QApplication qt(argc, argv);
  FloorPage page;
  QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(kScheme, &page);
  QWebEngineView view;
  view.resize(kFloorWidth, kFloorHeight);
  view.setUrl(QUrl(QStringLiteral("%1://%2/index.html").arg(kScheme, kHost)));
  view.show();
  const int code = QApplication::exec();
  QWebEngineProfile::defaultProfile()->removeUrlSchemeHandler(&page);
  return code;
}
