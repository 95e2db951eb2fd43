// Cold start to the main page's first paint: the program, the engine's floor (one bare
// window of the same Qt WebEngine on a page of one line) and Debian's Chromium showing
// the same built page as an app window served from 127.0.0.1, started in turn, each
// start with fresh folders. Targets: program / Chromium at most 0.7, program / floor
// at most 1.3. Needs a display (see the README).
#include <QCoreApplication>
#include <cstdio>

#include "http_server.h"
#include "measure.h"
#include "peers.h"
#include "readings.h"

namespace {

constexpr int kRounds = 9;
constexpr int kWarmUp = 1;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication qt(argc, argv);
  adopt_orphans();
  auto server = serve_page_for_chromium();
  if (!server) return 1;
  const QString url = QStringLiteral("http://127.0.0.1:%1/index.html").arg(server->port());
  struct Contender {
    const char* name;
    Starter start;
    std::vector<double> samples;
  };
  Contender contenders[] = {
      {"program", [](const std::filesystem::path& scratch, int port) { return start_program(scratch, port); }, {}},
      {"engine floor", start_floor, {}},
      {"chromium --app",
       [&url](const std::filesystem::path& scratch, int port) { return start_chromium(scratch, port, url); },
       {}},
  };

  for (int round = 0; round < kWarmUp + kRounds; ++round) {
    // In turn, so that all three feel the same machine load.
    for (Contender& contender : contenders) {
      const auto ms = first_render_ms(contender.start);
      if (!ms) {
        std::fprintf(stderr, "%s did not render its main page\n", contender.name);
        return 1;
      }
      if (round >= kWarmUp) contender.samples.push_back(*ms);
    }
  }
  for (const Contender& contender : contenders) {
    std::printf("%s start to first paint: median %.0f ms over %d starts\n", contender.name, median(contender.samples),
                kRounds);
  }
  const double ours = median(contenders[0].samples);
  std::printf("program / chromium %.2f (target at most 0.7)\n", ours / median(contenders[2].samples));
  std::printf("program / floor %.2f (target at most 1.3)\n", ours / median(contenders[1].samples));
  return 0;
}
