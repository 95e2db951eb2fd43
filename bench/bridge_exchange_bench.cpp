// The cost of one bridge exchange against an instant stand-in bridge, beside the
// cost of merely starting the same executable and waiting for it, measured in
// the same run. Target: ratio at most 1.5, and under 5 ms per exchange.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <vector>

#include "bare_bridge.h"
#include "measure.h"

extern char** environ;

namespace {

constexpr int kRounds = 300;
constexpr int kWarmUp = 20;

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
  BareBridge bridge;
  std::vector<double> exchanges, spawns;
  for (int round = 0; round < kWarmUp + kRounds; ++round) {
    // Alternating, so both feel the same machine load.
    const auto exchange = bridge.exchange_ms(quillory::Json{{"command", "status"}});
    if (!exchange) {
      std::fprintf(stderr, "The exchange failed\n");
      return 1;
    }
    const auto start = Clock::now();
    if (!bare_spawn(QUILLORY_STAND_IN_BRIDGE)) {
      std::fprintf(stderr, "The stand-in bridge could not be started\n");
      return 1;
    }
    const double spawn = milliseconds_since(start);
    if (round >= kWarmUp) {
      exchanges.push_back(*exchange);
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
