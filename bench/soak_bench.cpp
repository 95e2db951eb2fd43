// A long run of one program: 10,000 command calls from the page and 1,000 bridge
// exchanges through the page's commands (against the stand-in bridge with a text
// field), after a warm-up. Prints the program's resident memory growth (target
// under 10 MB) and its open descriptors and threads against their baseline
// (target: back to it). Needs a display (see the README).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

#include "devtools.h"
#include "measure.h"
#include "page_marks.h"
#include "peers.h"
#include "process_stats.h"
#include "scratch_folder.h"

namespace {

constexpr int kCalls = 10000;
constexpr int kExchanges = 1000;
constexpr int kRounds = 10;  // calls and exchanges interleave in this many rounds
constexpr int kSettleMs = 2000;
constexpr int kBaselineWaitMs = 10000;

// Cheap commands, one after another: the settings and the framework's version.
const QString kCallsScript = QStringLiteral(R"((async (count) => {
  const desktop = window.quilloryDesktop;
  for (let i = 0; i < count; i++) await desktop.invoke(i % 2 ? 'plugin:app|version' : 'settings_get', {});
  return true;
})(%1))");

// Bridge exchanges: the bridge's status, and a capture of the field's selection.
const QString kExchangesScript = QStringLiteral(R"((async (count) => {
  const desktop = window.quilloryDesktop;
  for (let i = 0; i < count; i++) {
    await (i % 2 ? desktop.invoke('capture_text', { kind: 'manual' }) : desktop.invoke('native_status', {}));
  }
  return true;
})(%1))");

struct Reading {
  long resident_kib;
  long pages_kib;  // the proportional set sizes of its page processes
  int descriptors;
  int threads;
};

Reading read(pid_t pid) {
  return {resident_kib(pid), descendants_proportional_kib(pid), open_descriptors(pid), threads(pid)};
}

bool run(DevTools& page, const QString& script, int count) {
  const auto done = page.evaluate(script.arg(count), 120000);
  return done && done->toBool();
}

bool round_of(DevTools& page, int calls, int exchanges) {
  return run(page, kCallsScript, calls) && run(page, kExchangesScript, exchanges);
}

double megabytes(long kib) { return static_cast<double>(kib) * 1024.0 / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  quillory::testing::ScratchFolder scratch;
  const auto scenario = scratch.path() / "scenario.json";
  quillory::testing::write_file(scenario,
                                R"({"field":{"text":"The quick brown fox","start":4,"end":9,"app":"editor"}})");
  const int port = free_port();
  auto program = start_program(
      scratch.path(), port, {{QStringLiteral("QUILLORY_BRIDGE_SCENARIO"), QString::fromStdString(scenario.string())}});
  if (!program->started()) return failure("The program did not start");
  DevTools page;
  if (!open_main_page(page, port)) return failure("The main page did not load");

  if (!round_of(page, kCalls / kRounds, kExchanges / kRounds)) return failure("The warm-up failed");
  QThread::msleep(kSettleMs);
  const Reading baseline = read(program->pid());

  for (int round = 0; round < kRounds; ++round) {
    if (!round_of(page, kCalls / kRounds, kExchanges / kRounds)) return failure("A command call failed");
  }
  // Bridge processes and their reader threads end within their bound; then the counts are back.
  QElapsedTimer waited;
  waited.start();
  Reading after = read(program->pid());
  while ((after.descriptors > baseline.descriptors || after.threads > baseline.threads) &&
         waited.elapsed() < kBaselineWaitMs) {
    QThread::msleep(100);
    after = read(program->pid());
  }

  std::printf("after %d command calls and %d bridge exchanges from the page:\n", kCalls, kExchanges);
  std::printf("resident memory: %.1f MB -> %.1f MB, growth %.1f MB (target under 10 MB)\n",
              megabytes(baseline.resident_kib), megabytes(after.resident_kib),
              megabytes(after.resident_kib - baseline.resident_kib));
  std::printf("page processes (PSS): %.1f MB -> %.1f MB\n", megabytes(baseline.pages_kib), megabytes(after.pages_kib));
  std::printf("open descriptors: baseline %d, after %d\n", baseline.descriptors, after.descriptors);
  std::printf("threads: baseline %d, after %d\n", baseline.threads, after.threads);
  return 0;
}
