// The delay a user feels: from a press of the global shortcut, with a selection in
// another application's field, to the assistant window's frame that holds the
// service's suggestions, with the stand-in bridge and the stand-in service both
// answering at once. Beside it, in the same run: the bridge exchange alone, and
// the service round trip alone (a fetch from the assistant's page). Target: a median
// under 100 ms. Needs a display with a window manager (see the README).
#include <X11/keysym.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "bare_bridge.h"
#include "devtools.h"
#include "measure.h"
#include "peers.h"
#include "stand_in_service.h"
#include "x_display.h"

namespace {

constexpr int kPresses = 25;
constexpr int kWarmUp = 3;
constexpr int kWaitMs = 10000;

const char kScenario[] = R"({"field":{"text":"The results were very good.","start":17,"end":26,"app":"notes.exe"}})";

// Arms the assistant page: the promise settles with the moment (ms since the epoch, by the
// page's clock) after the frame that first shows a suggestion was drawn.
const QString kArm = QStringLiteral(R"((() => {
  window.suggestionsPainted = new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (!document.querySelector('.suggestion h3')) return;
      observer.disconnect();
      requestAnimationFrame(() => setTimeout(() => resolve(performance.timeOrigin + performance.now()), 0));
    });
    observer.observe(document, { subtree: true, childList: true });
  });
  return true;
})())");

const QString kDismiss = QStringLiteral(R"((() => {
  [...document.querySelectorAll('button')].find((b) => b.textContent === 'Dismiss').click();
  return true;
})())");

// One refinement asked of the service from the page, as the page asks it; its duration in ms.
const QString kServiceRoundTrip = QStringLiteral(R"((async () => {
  const start = performance.now();
  const reply = await fetch('%1/api/native/v1/ai', {
    method: 'POST', credentials: 'omit',
    headers: { authorization: 'Bearer %2', 'content-type': 'application/json' },
    body: JSON.stringify({ tool: 'refine', passage: 'The results were very good.', start: 17, end: 26 }),
  });
  await reply.json();
  return performance.now() - start;
})())");

double epoch_ms_now() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool wait_for(const std::function<bool()>& done, int wait_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > wait_ms) return false;
    QThread::msleep(20);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  XDisplay display;
  if (!display.ok()) return failure("The benchmark needs a display with a window manager");
  const auto service_port = StandInService::origin_port();
  if (!service_port) return failure("The program must be built against a service at http://127.0.0.1:PORT");
  StandInService service(*service_port);
  if (!service.ok()) return failure("The stand-in service could not listen on the service origin's port");

  BareBridge bridge;
  const auto scenario = bridge.scratch() / "scenario.json";
  const auto settings = bridge.scratch() / "XDG_CONFIG_HOME" / QUILLORY_IDENTIFIER / "settings.json";
  std::filesystem::create_directories(settings.parent_path());
  std::ofstream(scenario) << kScenario;
  std::ofstream(settings) << R"({"contextConsent":true,"version":1})";
  const int port = free_port();
  auto program =
      start_program(bridge.scratch(), port,
                    {{QStringLiteral("QUILLORY_BRIDGE_SCENARIO"), QString::fromStdString(scenario.string())}});
  if (!program->started()) return failure("The program did not start");

  // Signed in: the token stored, then both pages loaded again, each asking who is signed in.
  DevTools main_page, assistant_page;
  if (!open_main_page(main_page, port) || !rendered(assistant_page, port, QStringLiteral("?assistant=1"))) {
    return failure("The pages did not load");
  }
  const QString store =
      QStringLiteral("window.quilloryDesktop.invoke('credential_set', {token: '%1'}).then(() => true)");
  if (!main_page.evaluate(store.arg(kStandInToken), kWaitMs)) return failure("The token could not be stored");
  const int asked = service.accounts_asked();
  for (DevTools* page : {&main_page, &assistant_page})
    page->evaluate(QStringLiteral("location.reload(), true"), kWaitMs);
  if (!wait_for([&] { return service.accounts_asked() >= asked + 2; }, kWaitMs)) {
    return failure("The pages did not ask the service who is signed in");
  }
  DevTools assistant;
  if (!rendered(assistant, port, QStringLiteral("?assistant=1")))
    return failure("The assistant page did not load again");
  auto window = display.find_window("Quillory Assistant");
  if (!window) return failure("The assistant window was not found");
  display.watch(*window);

  const quillory::Json capture_request = {
      {"command", "capture"}, {"kind", "manual"}, {"policy", quillory::Json::object()}};
  const QString round_trip = kServiceRoundTrip.arg(QStringLiteral(QUILLORY_SERVICE_ORIGIN), kStandInToken);
  std::vector<double> presses, exchanges, services;
  for (int round = 0; round < kWarmUp + kPresses; ++round) {
    if (!assistant.evaluate(kArm, kWaitMs)) return failure("The assistant page could not be armed");
    const double pressed = epoch_ms_now();
    if (!display.press({XK_Control_L, XK_Shift_L}, XK_m)) return failure("The keys could not be pressed");
    const auto painted = assistant.evaluate(QStringLiteral("window.suggestionsPainted"), kWaitMs);
    if (!painted || !painted->isDouble()) return failure("The assistant did not show the suggestions");
    if (!display.wait_for(*window, true, kWaitMs)) return failure("The assistant window did not show");
    if (!assistant.evaluate(kDismiss, kWaitMs) || !display.wait_for(*window, false, kWaitMs)) {
      return failure("The assistant window was not dismissed");
    }
    const auto exchange = bridge.exchange_ms(capture_request);
    const auto service_ms = assistant.evaluate(round_trip, kWaitMs);
    if (!exchange || !service_ms || !service_ms->isDouble()) return failure("The bare exchange or round trip failed");
    if (round < kWarmUp) continue;
    presses.push_back(painted->toDouble() - pressed);
    exchanges.push_back(*exchange);
    services.push_back(service_ms->toDouble());
  }

  std::printf("shortcut press to suggestions painted: median %.1f ms over %d presses (target under 100 ms)\n",
              median(presses), kPresses);
  std::printf("bridge exchange alone: median %.1f ms over %d exchanges\n", median(exchanges), kPresses);
  std::printf("service round trip from the page alone: median %.1f ms over %d requests\n", median(services), kPresses);
  std::printf("press / (exchange + round trip) %.2f\n", median(presses) / (median(exchanges) + median(services)));
  return 0;
}
