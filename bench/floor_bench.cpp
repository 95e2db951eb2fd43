// The engine's floor on its own: one bare window of the same Qt WebEngine (prepared
// as the program prepares it) on a page of one line from the program's scheme, beside
// Debian's Chromium showing the same page as an app window served from 127.0.0.1.
// Start to first paint and the PSS of all processes, started in turn with fresh
// folders. It bounds what the program can reach (see cold_start and memory). Needs
// a display (see the README).
#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <optional>

#include "devtools.h"
#include "floor_page.h"
#include "http_server.h"
#include "measure.h"
#include "peers.h"
#include "readings.h"
#include "scratch_folder.h"

namespace {

constexpr int kRounds = 9;
constexpr int kWarmUp = 1;

std::optional<long> rendered_kib(const Starter& start) {
  quillory::testing::ScratchFolder scratch;
  StrayGuard strays;
  const int port = free_port();
  auto process = start(scratch.path(), port);
  DevTools page;
  if (!process->started() || !open_main_page(page, port)) return std::nullopt;
  return settled_kib();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  adopt_orphans();
  quillory::testing::ScratchFolder site;
  std::ofstream(site.path() / "index.html") << kFloorPage;
  HttpServer server(folder_files(site.path()));
  if (!server.ok()) return failure("The page could not be served");
  const QString url = QStringLiteral("http://127.0.0.1:%1/index.html").arg(server.port());
  const Starter chromium = [&url](const std::filesystem::path& scratch, int port) {
    return start_chromium(scratch, port, url);
  };

  std::vector<double> floor_ms, chromium_ms, floor_mib, chromium_mib;
  for (int round = 0; round < kWarmUp + kRounds; ++round) {
    const auto a = first_render_ms(start_floor);
    const auto b = first_render_ms(chromium);
    if (!a || !b) return failure(a ? "Chromium did not render the page" : "The engine floor did not render its page");
    if (round < kWarmUp) continue;
    floor_ms.push_back(*a);
    chromium_ms.push_back(*b);
  }
  for (int round = 0; round < 3; ++round) {
    const auto a = rendered_kib(start_floor);
    const auto b = rendered_kib(chromium);
    if (!a || !b) return failure(a ? "Chromium did not render the page" : "The engine floor did not render its page");
    floor_mib.push_back(mebibytes(*a));
    chromium_mib.push_back(mebibytes(*b));
  }
  std::printf("engine floor start to first paint: median %.0f ms over %d starts\n", median(floor_ms), kRounds);
  std::printf("chromium --app, same page: median %.0f ms over %d starts\n", median(chromium_ms), kRounds);
  std::printf("floor / chromium %.2f\n", median(floor_ms) / median(chromium_ms));
  std::printf("engine floor PSS: median %.1f MiB over 3 starts\n", median(floor_mib));
  std::printf("chromium --app, same page: median PSS %.1f MiB over 3 starts\n", median(chromium_mib));
  std::printf("floor / chromium %.2f\n", median(floor_mib) / median(chromium_mib));
  return 0;
}
