/*
 * Takes the two readings using peers and process_stats. first_render_ms subtracts the wall-clock
 * moment just before launch from the number the page reports for kFirstRenderEpochMs, so both must
 * be epoch milliseconds.
 */
#include "readings.h"

#include <unistd.h>

#include <QThread>
#include <chrono>

#include "page_marks.h"
#include "peers.h"
#include "process_stats.h"
#include "scratch_folder.h"

namespace {

constexpr int kWaitMs = 30000;
constexpr int kSettleMs = 3000;

double epoch_ms_now() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::optional<double> first_render_ms(const Starter& start) {
  quillory::testing::ScratchFolder scratch;
  StrayGuard strays;
  const int port = free_port();
  // Read before the process is created, so start-up time is inside the measurement.
  const double started = epoch_ms_now();
  auto process = start(scratch.path(), port);
  if (!process->started()) return std::nullopt;
  DevTools page;
  // The paint time is the page's own record, read once the final document is there.
  if (!open_main_page(page, port)) return std::nullopt;
  auto painted = page.evaluate(kFirstRenderEpochMs, kWaitMs);
  if (!painted || !painted->isDouble()) return std::nullopt;
  return painted->toDouble() - started;
}

long settled_kib() {
  QThread::msleep(kSettleMs);
  return descendants_proportional_kib(::getpid());
}

double mebibytes(long kib) { return static_cast<double>(kib) / 1024.0; }
