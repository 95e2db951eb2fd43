// Each step that prepares a bridge's start can fail (glibc's allocate memory or
// check descriptors). This test program stands in for those C library calls:
// they pass through, except the one a test names, which fails.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>

#include <cerrno>
#include <string>

#include "bridge_fixture.h"
#include "commands/bridge_client.h"

namespace {
// Read by every hooked call on each use. It is set only around the request under test, because an
// empty value lets every call through to the C library.
std::string failing_step;  // the set-up call that fails, by name; none when empty
}  // namespace

// Defines a C-linkage function with the C library's own name, so this program's calls reach it
// first. The real function is looked up once, on first use, as the next definition after this one.
// When the test names this function, it returns ENOMEM instead, which the posix_spawn family
// reports as a returned error number rather than through errno.
#define FAILABLE(name, params, args)                                                     \
  extern "C" int name params noexcept {                                                  \
    static const auto real = reinterpret_cast<int(*) params>(::dlsym(RTLD_NEXT, #name)); \
    return failing_step == #name ? ENOMEM : real args;                                   \
  }
FAILABLE(posix_spawn_file_actions_init, (posix_spawn_file_actions_t * a), (a))
FAILABLE(posix_spawn_file_actions_adddup2, (posix_spawn_file_actions_t * a, int fd, int to), (a, fd, to))
FAILABLE(posix_spawn_file_actions_addopen,
         (posix_spawn_file_actions_t * a, int fd, const char* path, int flags, mode_t mode), (a, fd, path, flags, mode))
FAILABLE(posix_spawn_file_actions_addclosefrom_np, (posix_spawn_file_actions_t * a, int from), (a, from))
FAILABLE(posix_spawnattr_init, (posix_spawnattr_t * a), (a))
FAILABLE(posix_spawnattr_setsigdefault, (posix_spawnattr_t * a, const sigset_t* set), (a, set))
FAILABLE(posix_spawnattr_setsigmask, (posix_spawnattr_t * a, const sigset_t* set), (a, set))
FAILABLE(posix_spawnattr_setpgroup, (posix_spawnattr_t * a, pid_t group), (a, group))
FAILABLE(posix_spawnattr_setflags, (posix_spawnattr_t * a, short flags), (a, flags))
#undef FAILABLE

namespace quillory {
namespace {

using testing::FakeApp;
using testing::StandInBridge;

class SpawnSetup : public ::testing::TestWithParam<const char*> {};

TEST_P(SpawnSetup, AFailedStepIsUnavailableStartsNothingAndLeavesNothingOpen) {
  FakeApp app;
  StandInBridge bridge(app);
  const std::size_t handles = testing::open_handle_count();
  failing_step = GetParam();
  auto outcome = run_bridge_request(app, Json{{"command", "status"}});
  // Cleared before the assertions, because a failed ASSERT returns at once and would leave the
  // step failing for later tests and for the final request.
  failing_step.clear();

  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "Native text bridge is unavailable. Build the platform helper first.");
  EXPECT_TRUE(bridge.runs().empty());
  EXPECT_TRUE(testing::no_child_processes());
  EXPECT_EQ(testing::open_handle_count(), handles);
  // With no step failing, a fresh request succeeds, so the failure left nothing behind that blocks
  // the next start.
  EXPECT_TRUE(run_bridge_request(app, Json{{"command", "status"}}).ok()) << "the next exchange starts again";
}

// One run per hooked call. Each name must match a FAILABLE name exactly, because the hooks compare
// by string.
INSTANTIATE_TEST_SUITE_P(EachStep, SpawnSetup,
                         ::testing::Values("posix_spawn_file_actions_init", "posix_spawn_file_actions_adddup2",
                                           "posix_spawn_file_actions_addopen",
                                           "posix_spawn_file_actions_addclosefrom_np", "posix_spawnattr_init",
                                           "posix_spawnattr_setsigdefault", "posix_spawnattr_setsigmask",
                                           "posix_spawnattr_setpgroup", "posix_spawnattr_setflags"));

}  // namespace
}  // namespace quillory
