// Cold start to the main page's first render: the program against Debian's
// Chromium showing the same built page as an app window served from 127.0.0.1,
// started alternately, each start with fresh folders. Ratio = program / Chromium.
// Target: at most 1.0. Needs a display (see the README).
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

#include "devtools.h"
#include "measure.h"
#include "page_marks.h"
#include "peers.h"
#include "scratch_folder.h"
#include "static_server.h"

namespace {

constexpr int kRounds = 9;
constexpr int kWarmUp = 1;

using Starter = std::function<std::unique_ptr<Launched>(const std::filesystem::path& scratch, int devtools_port)>;

double epoch_ms_now() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// From the start of the process to the main page's first contentful paint.
std::optional<double> first_render_ms(const Starter& start) {
  quillory::testing::ScratchFolder scratch;
  StrayGuard strays;
  const int port = free_port();
  const double started = epoch_ms_now();
  auto process = start(scratch.path(), port);
  if (!process->started()) return std::nullopt;
  DevTools page;
  // The paint time is the page's own record, read once the final document is there.
  if (!page.open(port, QStringLiteral("/index.html"), 30000) || !page.wait_until(kPageRendered, 30000)) {
    return std::nullopt;
  }
  auto rendered = page.evaluate(kFirstRenderEpochMs, 30000);
  if (!rendered || !rendered->isDouble()) return std::nullopt;
  return rendered->toDouble() - started;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  adopt_orphans();
  auto server = serve_page_for_chromium();
  if (!server) return 1;
  const QString url = QStringLiteral("http://127.0.0.1:%1/index.html").arg(server->port());
  const Starter program = [](const std::filesystem::path& scratch, int port) { return start_program(scratch, port); };
  const Starter chromium = [&url](const std::filesystem::path& scratch, int port) {
    return start_chromium(scratch, port, url);
  };

  std::vector<double> ours, theirs;
  for (int round = 0; round < kWarmUp + kRounds; ++round) {
    const auto a = first_render_ms(program);
    const auto b = first_render_ms(chromium);
    if (!a || !b) {
      std::fprintf(stderr, "%s did not render its main page\n", a ? "Chromium" : "The program");
      return 1;
    }
    if (round >= kWarmUp) {
      ours.push_back(*a);
      theirs.push_back(*b);
    }
  }
  std::printf("program start to first render: median %.0f ms over %d starts\n", median(ours), kRounds);
  std::printf("chromium --app start to first render: median %.0f ms over %d starts\n", median(theirs), kRounds);
  std::printf("ratio %.2f (target at most 1.0)\n", median(ours) / median(theirs));
  return 0;
}
