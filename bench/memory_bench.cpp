// Memory with both windows loaded: the proportional set sizes of the program and
// all its QtWebEngineProcess children summed, against Debian's Chromium with two
// app windows of the same built page served from 127.0.0.1 (all its processes).
// Ratio = program / Chromium. Target: at most 1.0. Needs a display (see the README).
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <optional>

#include "devtools.h"
#include "measure.h"
#include "page_marks.h"
#include "peers.h"
#include "process_stats.h"
#include "scratch_folder.h"
#include "static_server.h"

namespace {

constexpr int kRounds = 3;
constexpr int kSettleMs = 3000;  // after both pages rendered, before the reading

const QString kMainPage = QStringLiteral("/index.html");
const QString kAssistantPage = QStringLiteral("/index.html?assistant=1");

bool rendered(DevTools& page, int port, const QString& address_end) {
  return page.open(port, address_end, 30000) && page.wait_until(kPageRendered, 30000);
}

// Every process below the benchmark, adopted orphans included, is the peer's while it runs alone.
long settled_kib() {
  QThread::msleep(kSettleMs);
  return descendants_proportional_kib(::getpid());
}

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

double mebibytes(long kib) { return static_cast<double>(kib) / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  adopt_orphans();
  auto server = serve_page_for_chromium();
  if (!server) return 1;
  const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(server->port());

  std::vector<double> ours, theirs;
  for (int round = 0; round < kRounds; ++round) {
    const auto a = program_kib();
    const auto b = chromium_kib(origin);
    if (!a || !b) {
      std::fprintf(stderr, "%s did not load both windows\n", a ? "Chromium" : "The program");
      return 1;
    }
    ours.push_back(mebibytes(*a));
    theirs.push_back(mebibytes(*b));
  }
  std::printf("program, both windows: median PSS %.1f MiB over %d starts\n", median(ours), kRounds);
  std::printf("chromium --app, two windows: median PSS %.1f MiB over %d starts\n", median(theirs), kRounds);
  std::printf("ratio %.2f (target at most 1.0)\n", median(ours) / median(theirs));
  return 0;
}
