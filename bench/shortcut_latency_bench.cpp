// From a press of the global shortcut to the assistant window mapped on screen,
// against the instant stand-in bridge; beside it, the bridge exchange alone,
// measured in the same run. Target: a median under 150 ms. Needs a display with
// a window manager (see the README).
#include <X11/keysym.h>

#include <QCoreApplication>
#include <cstdio>
#include <vector>

#include "bare_bridge.h"
#include "devtools.h"
#include "measure.h"
#include "page_marks.h"
#include "peers.h"
#include "x_display.h"

namespace {

constexpr int kPresses = 25;
constexpr int kWarmUp = 3;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  XDisplay display;
  if (!display.ok()) return failure("The benchmark needs a display with a window manager");

  // The stand-in's instant answer, for the program and for the exchanges made here.
  BareBridge bridge;
  DevTools main_page;
  auto program = start_program_on_main_page(bridge.scratch(), main_page);
  if (!program) return 1;
  auto invoke = [&main_page](const QString& call) {
    return main_page.evaluate(QStringLiteral("window.quilloryDesktop.%1.then(() => true)").arg(call), 10000);
  };
  if (!invoke(QStringLiteral("invoke('set_shortcut', {shortcut: 'CommandOrControl+Shift+M'})"))) {
    return failure("The shortcut could not be registered");
  }
  auto assistant = display.find_window("Quillory Assistant");
  if (!assistant) return failure("The assistant window was not found");
  display.watch(*assistant);

  const quillory::Json capture_request = {
      {"command", "capture"}, {"kind", "manual"}, {"policy", quillory::Json::object()}};
  std::vector<double> presses, exchanges;
  for (int round = 0; round < kWarmUp + kPresses; ++round) {
    const auto pressed = Clock::now();
    if (!display.press({XK_Control_L, XK_Shift_L}, XK_m)) return failure("The keys could not be pressed");
    auto mapped = display.wait_for(*assistant, true, 5000);
    if (!mapped) return failure("The assistant window did not show");
    if (!invoke(QStringLiteral("invoke('hide_assistant')")) || !display.wait_for(*assistant, false, 5000)) {
      return failure("The assistant window did not hide");
    }
    // The same exchange the press made, from here, between presses.
    const auto exchange = bridge.exchange_ms(capture_request);
    if (!exchange) return failure("The bridge exchange failed");
    if (round >= kWarmUp) {
      presses.push_back(milliseconds(*mapped - pressed));
      exchanges.push_back(*exchange);
    }
  }

  std::printf("shortcut press to assistant window mapped: median %.1f ms over %d presses (target under 150 ms)\n",
              median(presses), kPresses);
  std::printf("bridge exchange alone: median %.1f ms over %d exchanges\n", median(exchanges), kPresses);
  std::printf("ratio %.2f\n", median(presses) / median(exchanges));
  return 0;
}
