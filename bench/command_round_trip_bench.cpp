// One command round trip from the page (settings_get, timed by the page's own
// clock from the call to its answer), beside the bridge exchange alone, in
// alternating batches of the same run. Needs a display (see the README).
#include <QCoreApplication>
#include <QJsonArray>
#include <cstdio>
#include <vector>

#include "bare_bridge.h"
#include "devtools.h"
#include "measure.h"
#include "page_marks.h"
#include "peers.h"

namespace {

constexpr int kBatches = 10;
constexpr int kPerBatch = 50;
constexpr int kWarmUpBatches = 1;

// Times kPerBatch calls one after another in the page; their durations in milliseconds.
const QString kTimedCalls = QStringLiteral(R"((async () => {
  const desktop = window.quilloryDesktop;
  const times = [];
  for (let i = 0; i < %1; i++) {
    const start = performance.now();
    await desktop.invoke('settings_get', {});
    times.push(performance.now() - start);
  }
  return times;
})())")
                                .arg(kPerBatch);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  BareBridge bridge;
  DevTools main_page;
  auto program = start_program_on_main_page(bridge.scratch(), main_page);
  if (!program) return 1;

  const quillory::Json status_request = {{"command", "status"}};
  std::vector<double> calls, exchanges;
  for (int batch = 0; batch < kWarmUpBatches + kBatches; ++batch) {
    const auto times = main_page.evaluate(kTimedCalls, 30000);
    if (!times || !times->isArray()) return failure("The page's calls failed");
    std::vector<double> batch_exchanges;
    for (int i = 0; i < kPerBatch; ++i) {
      const auto exchange = bridge.exchange_ms(status_request);
      if (!exchange) return failure("The bridge exchange failed");
      batch_exchanges.push_back(*exchange);
    }
    if (batch < kWarmUpBatches) continue;
    for (const QJsonValue& time : times->toArray()) calls.push_back(time.toDouble());
    exchanges.insert(exchanges.end(), batch_exchanges.begin(), batch_exchanges.end());
  }

  std::printf("command round trip from the page: median %.3f ms over %d calls\n", median(calls), kBatches * kPerBatch);
  std::printf("bridge exchange alone: median %.3f ms over %d exchanges\n", median(exchanges), kBatches * kPerBatch);
  std::printf("ratio %.3f\n", median(calls) / median(exchanges));
  return 0;
}
