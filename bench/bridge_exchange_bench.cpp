// The cost of one bridge exchange against an instant stand-in bridge, beside the
// cost of merely starting the same executable and waiting for it, measured in
// the same run. Target: ratio at most 1.5, and under 5 ms per exchange.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "fake_app.h"
#include "main/bridge_client.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 300;
constexpr int kWarmUp = 20;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// posix_spawn with standard input and output on the null device, then waitpid.
bool bare_spawn(const char* path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(path), nullptr};
  pid_t pid = -1;
  const int e = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return e == 0 && waitpid(pid, nullptr, 0) == pid;
}

}  // namespace

int main() {
  using namespace quillory;
  ::unsetenv("QUILLORY_BRIDGE_SCENARIO");  // the stand-in's instant answer
  testing::FakeApp app;
  const auto folder = app.resource_folder().value() / "binaries";
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(QUILLORY_STAND_IN_BRIDGE, folder / "quillory-selection");

  std::vector<double> exchanges, spawns;
  for (int round = 0; round < kWarmUp + kRounds; ++round) {
    // Alternating, so both feel the same machine load.
    auto start = Clock::now();
    auto reply = run_bridge_request(app, Json{{"command", "status"}});
    const double exchange = milliseconds_since(start);
    if (!reply.ok()) {
      std::fprintf(stderr, "The exchange failed: %s\n", reply.error().c_str());
      return 1;
    }
    start = Clock::now();
    if (!bare_spawn(QUILLORY_STAND_IN_BRIDGE)) {
      std::fprintf(stderr, "The stand-in bridge could not be started\n");
      return 1;
    }
    const double spawn = milliseconds_since(start);
    if (round >= kWarmUp) {
      exchanges.push_back(exchange);
      spawns.push_back(spawn);
    }
  }

  const double exchange = median(exchanges);
  const double spawn = median(spawns);
  std::printf("run_bridge_request: median %.3f ms over %d exchanges (target under 5 ms)\n", exchange, kRounds);
  std::printf("posix_spawn + wait: median %.3f ms over %d starts\n", spawn, kRounds);
  std::printf("ratio %.2f (target at most 1.5)\n", exchange / spawn);
  return 0;
}
