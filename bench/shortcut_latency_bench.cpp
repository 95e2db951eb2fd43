// From a press of the global shortcut to the assistant window mapped on screen,
// against the instant stand-in bridge; beside it, the bridge exchange alone,
// measured in the same run. Target: a median under 150 ms. Needs a display with
// a window manager (see the README).
#include <X11/keysym.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "devtools.h"
#include "fake_app.h"
#include "main/bridge_client.h"
#include "x_display.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPresses = 25;
constexpr int kWarmUp = 3;

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int free_port() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

int stop(QProcess& program, const char* why) {
  std::fprintf(stderr, "%s\n", why);
  program.terminate();
  if (!program.waitForFinished(10000)) program.kill();
  program.waitForFinished(5000);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillory;
  QCoreApplication qt(argc, argv);
  XDisplay display;
  if (!display.ok()) {
    std::fprintf(stderr, "The benchmark needs a display with a window manager\n");
    return 1;
  }

  // The stand-in's instant answer, for the program and for the exchanges made here.
  ::unsetenv("QUILLORY_BRIDGE_SCENARIO");
  testing::FakeApp bridge_app;
  const auto scratch = bridge_app.scratch.path();
  const auto binaries = bridge_app.resource_folder().value() / "binaries";
  std::filesystem::create_directories(binaries);
  std::filesystem::create_symlink(QUILLORY_STAND_IN_BRIDGE, binaries / "quillory-selection");

  const int port = free_port();
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", QString::fromStdString((scratch / "config").string()));
  environment.insert("QTWEBENGINE_REMOTE_DEBUGGING", QStringLiteral("127.0.0.1:%1").arg(port));
  program.setProcessEnvironment(environment);
  program.setStandardOutputFile(QProcess::nullDevice());
  program.setStandardErrorFile(QProcess::nullDevice());
  program.start(QStringLiteral(QUILLORY_PROGRAM), {});
  if (!program.waitForStarted(10000)) return stop(program, "The program did not start");

  DevTools main_page;
  auto socket = DevTools::page_socket(port, "/index.html", 30000);
  if (!socket || !main_page.connect(*socket, 10000)) return stop(program, "The main page did not answer");
  const bool loaded = [&main_page] {
    for (int attempt = 0; attempt < 300; ++attempt) {
      auto ready = main_page.evaluate(QStringLiteral("document.readyState === 'complete' && !!window.quilloryDesktop"), 1000);
      if (ready && ready->toBool()) return true;
      QThread::msleep(100);
    }
    return false;
  }();
  if (!loaded) return stop(program, "The main page did not load");
  auto invoke = [&main_page](const QString& call) {
    return main_page.evaluate(QStringLiteral("window.quilloryDesktop.%1.then(() => true)").arg(call), 10000);
  };
  if (!invoke(QStringLiteral("invoke('set_shortcut', {shortcut: 'CommandOrControl+Shift+M'})"))) {
    return stop(program, "The shortcut could not be registered");
  }
  auto assistant = display.find_window("Quillory Assistant");
  if (!assistant) return stop(program, "The assistant window was not found");
  display.watch(*assistant);

  const Json capture_request = {{"command", "capture"}, {"kind", "manual"}, {"policy", Json::object()}};
  std::vector<double> presses, exchanges;
  for (int round = 0; round < kWarmUp + kPresses; ++round) {
    const auto pressed = Clock::now();
    if (!display.press({XK_Control_L, XK_Shift_L}, XK_m)) return stop(program, "The keys could not be pressed");
    auto mapped = display.wait_for(*assistant, true, 5000);
    if (!mapped) return stop(program, "The assistant window did not show");
    if (!invoke(QStringLiteral("invoke('hide_assistant')")) || !display.wait_for(*assistant, false, 5000)) {
      return stop(program, "The assistant window did not hide");
    }
    // The same exchange the press made, from here, between presses.
    const auto asked = Clock::now();
    if (auto reply = run_bridge_request(bridge_app, capture_request); !reply.ok()) {
      return stop(program, "The bridge exchange failed");
    }
    const auto answered = Clock::now();
    if (round >= kWarmUp) {
      presses.push_back(milliseconds(*mapped - pressed));
      exchanges.push_back(milliseconds(answered - asked));
    }
  }

  program.terminate();
  program.waitForFinished(10000);
  std::printf("shortcut press to assistant window mapped: median %.1f ms over %d presses (target under 150 ms)\n",
              median(presses), kPresses);
  std::printf("bridge exchange alone: median %.1f ms over %d exchanges\n", median(exchanges), kPresses);
  return 0;
}
