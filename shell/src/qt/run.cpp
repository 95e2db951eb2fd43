// The framework's start: process preparation, the Qt application, the event loop.
#include "qt/run.h"

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "embedded/asset_table.h"
#include "linux/qt/x11_platform.h"
#include "qt/engine.h"
#include "qt/qt_app.h"

namespace quillory::fw {
namespace {

constexpr int kFatalExit = 101;
QtMessageHandler default_handler = nullptr;
bool running = false;

// Qt's own fatal errors before the loop runs (no display, no platform plugin)
// mean the application could not be built.
void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && !running) {
    std::fprintf(stderr, "Quillory could not start: %s\n", message.toLocal8Bit().constData());
    std::_Exit(kFatalExit);
  }
  default_handler(type, context, message);
}

std::optional<Icon> decode_icon(std::span<const std::uint8_t> png) {
  QImage image;
  if (!image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) return std::nullopt;
  image = image.convertToFormat(QImage::Format_RGBA8888);
  Icon icon{static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()), {}};
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = image.constScanLine(y);
    icon.rgba.insert(icon.rgba.end(), line, line + image.width() * 4);
  }
  return icon;
}

}  // namespace

Result<Context> build_context() {
  auto config = parse_json(embedded_config_json());
  if (!config) return fail("The built-in configuration is not JSON");
  auto app = parse_app_config(*config);
  if (!app.ok()) return app.failure();
  auto table = parse_json(embedded_permissions_json());
  if (!table) return fail("The built-in permission table is not JSON");
  auto permissions = parse_permission_table(*table);
  if (!permissions.ok()) return permissions.failure();
  return Context{std::move(app).value(), decode_icon(embedded_icon_png()), std::move(permissions).value()};
}

int run(Builder builder, Context context) {
  default_handler = qInstallMessageHandler(on_qt_message);
  prepare_engine();

  // Qt keeps the arguments it is given for the life of the application.
  static std::vector<std::string> arguments = [] {
    std::vector<std::string> words{"quillory"};
    for (std::string& word : qt_platform_arguments()) words.push_back(std::move(word));
    return words;
  }();
  static std::vector<char*> argv;
  for (std::string& word : arguments) argv.push_back(word.data());
  argv.push_back(nullptr);
  static int argc = static_cast<int>(arguments.size());
  QApplication qt(argc, argv.data());
  QApplication::setApplicationName(QString::fromStdString(context.config.product_name));
  QApplication::setApplicationVersion(QString::fromStdString(context.config.version));
  // Hidden windows still count: the loop ends on exit, or when no window is left.
  QApplication::setQuitOnLastWindowClosed(false);

  QtApp app(std::move(builder), std::move(context));
  app.create_windows();
  if (auto setup = app.run_setup(); !setup.ok()) {
    std::fprintf(stderr, "Quillory set-up failed: %s\n", setup.error().c_str());
    return kFatalExit;
  }
  running = true;
  return QApplication::exec();
}

}  // namespace quillory::fw
