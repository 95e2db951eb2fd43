// Memory with both windows loaded: the proportional set sizes of the program and all
// its QtWebEngineProcess children summed, against Debian's Chromium with two app
// windows of the same built page served from 127.0.0.1 (all its processes), and
// against the engine's floor (one bare window of the same Qt WebEngine on a page of
// one line). Targets: program / Chromium at most 0.6. Needs a display (see the README).
#include <QCoreApplication>
#include <cstdio>
#include <optional>

#include "devtools.h"
#include "http_server.h"
#include "measure.h"
#include "peers.h"
#include "readings.h"
#include "scratch_folder.h"

namespace {

constexpr int kRounds = 3;

const QString kMainPage = QStringLiteral("/index.html");
const QString kAssistantPage = QStringLiteral("/index.html?assistant=1");

std::optional<long> program_kib() {
  quillory::testing::ScratchFolder scratch;
  StrayGuard strays;
  const int port = free_port();
  auto process = start_program(scratch.path(), port);
  DevTools main_page, assistant_page;
  if (!process->started() || !rendered(main_page, port, kMainPage) || !rendered(assistant_page, port, kAssistantPage)) {
    return std::nullopt;
  }
  return settled_kib();
}

std::optional<long> floor_kib() {
  quillory::testing::ScratchFolder scratch;
  StrayGuard strays;
  const int port = free_port();
  auto process = start_floor(scratch.path(), port);
  DevTools page;
  if (!process->started() || !rendered(page, port, kMainPage)) return std::nullopt;
  return settled_kib();
}

std::optional<long> chromium_kib(const QString& origin) {
  quillory::testing::ScratchFolder scratch;
  StrayGuard strays;
  const int port = free_port();
  auto process = start_chromium(scratch.path(), port, origin + kMainPage);
  DevTools main_page, assistant_page;
  if (!process->started() || !rendered(main_page, port, kMainPage)) return std::nullopt;
  // The second start hands its window to the running Chromium and ends.
  auto second = start_chromium(scratch.path(), port, origin + kAssistantPage);
  if (!second->started() || !second->finished(10000) || !rendered(assistant_page, port, kAssistantPage)) {
    return std::nullopt;
  }
  return settled_kib();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  adopt_orphans();
  auto server = serve_page_for_chromium();
  if (!server) return 1;
  const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(server->port());

  std::vector<double> ours, floor, theirs;
  for (int round = 0; round < kRounds; ++round) {
    const auto a = program_kib();
    const auto b = floor_kib();
    const auto c = chromium_kib(origin);
    if (!a || !b || !c) {
      std::fprintf(stderr, "%s did not load its windows\n", !a ? "The program" : !b ? "The engine floor" : "Chromium");
      return 1;
    }
    ours.push_back(mebibytes(*a));
    floor.push_back(mebibytes(*b));
    theirs.push_back(mebibytes(*c));
  }
  std::printf("program, both windows: median PSS %.1f MiB over %d starts\n", median(ours), kRounds);
  std::printf("engine floor, one bare window: median PSS %.1f MiB over %d starts\n", median(floor), kRounds);
  std::printf("chromium --app, two windows: median PSS %.1f MiB over %d starts\n", median(theirs), kRounds);
  std::printf("program / chromium %.2f (target at most 0.6)\n", median(ours) / median(theirs));
  std::printf("program / floor %.2f\n", median(ours) / median(floor));
  return 0;
}
