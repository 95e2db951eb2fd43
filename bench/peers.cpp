/*
 * Launches the programs the benchmarks compare and connects DevTools to their pages. Every launch
 * gets its environment from scratch_environment, which points the three XDG folders at subfolders
 * of the scratch folder. The two engine programs get their DevTools address through
 * QTWEBENGINE_REMOTE_DEBUGGING, while Chromium gets it as a command-line flag.
 * start_program_on_main_page chains free_port, start_program and open_main_page, reports the first
 * step that fails through failure, and returns null in that case.
 */
#include "peers.h"

#include <unistd.h>

#include <QTcpServer>

#include "measure.h"
#include "page_marks.h"

namespace {

// Copies the current environment, then sets each variable to a folder of the same name under
// scratch, creating the folder first. For example, XDG_CACHE_HOME becomes
// <scratch>/XDG_CACHE_HOME. create_directories throws if a folder cannot be made.
QProcessEnvironment scratch_environment(const std::filesystem::path& scratch) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const auto folder = scratch / name;
    std::filesystem::create_directories(folder);
    environment.insert(name, QString::fromStdString(folder.string()));
  }
  return environment;
}

// A program of ours over Qt WebEngine, with its DevTools at the port.
std::unique_ptr<Launched> start_engine(const QString& program, const std::filesystem::path& scratch, int devtools_port,
                                       const Variables& variables) {
  QProcessEnvironment environment = scratch_environment(scratch);
  // The DevTools endpoint listens on loopback only, at the given port.
  environment.insert("QTWEBENGINE_REMOTE_DEBUGGING", QStringLiteral("127.0.0.1:%1").arg(devtools_port));
  // These are inserted last, and insert replaces existing values, so a caller's variable overrides
  // the XDG folders or the debugging address above.
  for (const auto& [name, value] : variables) environment.insert(name, value);
  return std::make_unique<Launched>(program, QStringList{}, environment);
}

}  // namespace

// Listening on port 0 makes the system pick an unused loopback port. The server closes when it
// leaves scope, so the port is only known free at that moment. If listen fails, serverPort returns
// 0.
int free_port() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

std::unique_ptr<Launched> start_program(const std::filesystem::path& scratch, int devtools_port,
                                        const Variables& variables) {
  return start_engine(QStringLiteral(QUILLORY_PROGRAM), scratch, devtools_port, variables);
}

std::unique_ptr<Launched> start_floor(const std::filesystem::path& scratch, int devtools_port) {
  return start_engine(QStringLiteral(QUILLORY_FLOOR), scratch, devtools_port, {});
}

std::unique_ptr<Launched> start_chromium(const std::filesystem::path& scratch, int devtools_port, const QString& url) {
  QStringList arguments{
      QStringLiteral("--app=%1").arg(url),
      QStringLiteral("--user-data-dir=%1").arg(QString::fromStdString((scratch / "chromium").string())),
      QStringLiteral("--remote-debugging-port=%1").arg(devtools_port),
      QStringLiteral("--no-first-run"),
      QStringLiteral("--no-default-browser-check"),
      QStringLiteral("--password-store=basic")};
  // Chromium refuses to run as root with its sandbox; only then.
  if (::geteuid() == 0) arguments << QStringLiteral("--no-sandbox");
  return std::make_unique<Launched>(QString::fromUtf8(kChromium), arguments, scratch_environment(scratch));
}

bool rendered(DevTools& page, int devtools_port, const QString& address_end) {
  // The && skips the render wait when the connection fails. Each step has its own 30 s limit, so a
  // slow start can take about 60 s in total.
  return page.open(devtools_port, address_end, 30000) && page.wait_until(kPageRendered, 30000);
}

bool open_main_page(DevTools& page, int devtools_port) {
  return rendered(page, devtools_port, QStringLiteral("/index.html"));
}

std::unique_ptr<Launched> start_program_on_main_page(const std::filesystem::path& scratch, DevTools& main_page) {
  // The port is chosen here, so main_page is always connected to this launch's own DevTools
  // endpoint.
  const int port = free_port();
  auto program = start_program(scratch, port);
  if (!program->started()) {
    failure("The program did not start");
    return nullptr;
  }
  if (!open_main_page(main_page, port)) {
    failure("The main page did not load");
    return nullptr;
  }
  return program;
}

std::unique_ptr<HttpServer> serve_page_for_chromium() {
  // Only the fixed path kChromium is checked, not the search path.
  if (!std::filesystem::exists(kChromium)) {
    failure("The benchmark needs Debian's Chromium (scripts/bench installs it)");
    return nullptr;
  }
  auto server = std::make_unique<HttpServer>(folder_files(QUILLORY_PAGE_DIR));
  if (!server->ok()) {
    failure("The page could not be served");
    return nullptr;
  }
  return server;
}
