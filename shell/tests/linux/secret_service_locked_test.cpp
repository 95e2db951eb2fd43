// A locked keyring whose password prompt shows on a display where nobody
// answers it. A program without a display fails at once, since nobody could
// answer; one with a display waits a bounded time and then gives up. Either
// way the command ends with the store's text and the next one is answered.
// It runs on a bus, keyring and display of its own, which it ends.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands/credentials.h"
#include "credential_store_steps.h"
#include "fake_app.h"
#include "linux/private_session.h"
#include "linux/secret_service_store.h"
#include "system_probe.h"
#include "wait_for.h"

namespace quillory {
namespace {

using testing::Daemon;
using testing::FakeApp;
using Clock = std::chrono::steady_clock;

const std::string kToken = "qx_native_" + std::string(64, 'd');
constexpr std::chrono::seconds kShortPromptWait{2};

bool display_answers(const std::string& display) {
  return std::system(("xdpyinfo -display " + display + " >/dev/null 2>&1").c_str()) == 0;
}

// The first display number from 500 on that no server answers on.
std::string free_display() {
  for (int n = 500;; ++n) {
    if (!display_answers(":" + std::to_string(n))) return ":" + std::to_string(n);
  }
}

// The command's outcome and how long it took.
template <class Command>
auto timed(Command command) {
  const auto started = Clock::now();
  auto outcome = command();
  return std::make_pair(std::move(outcome), Clock::now() - started);
}

void expect_store_text(const Result<Json>& outcome, const std::string& why) {
  ASSERT_FALSE(outcome.ok()) << "answered " << outcome.value().dump();
  EXPECT_EQ(outcome.error(), "Couldn't access platform secure storage: " + why);
}

TEST(SecretServiceLocked, FailsAtOnceWithoutADisplayAndWithinTheWaitWithOne) {
  if (!testing::throwaway_credential_store()) GTEST_SKIP() << "needs the test command's throwaway store";
  FakeApp app;
  NativeState state;
  const std::string scratch = app.scratch.path().string();
  const std::string socket = scratch + "/bus", address = "unix:path=" + socket, display = free_display();
  std::filesystem::create_directories(scratch + "/run");
  std::filesystem::permissions(scratch + "/run", std::filesystem::perms::owner_all);
  const std::vector<std::string> session = {"DBUS_SESSION_BUS_ADDRESS=" + address,
                                            "DISPLAY=" + display,
                                            "HOME=" + scratch,
                                            "XDG_DATA_HOME=" + scratch + "/data",
                                            "XDG_RUNTIME_DIR=" + scratch + "/run",
                                            "PATH=" + std::string(std::getenv("PATH"))};

  Daemon screen({"Xvfb", display, "-nolisten", "tcp", "-noreset"}, {});
  ASSERT_TRUE(testing::wait_for([&] { return display_answers(display); }));
  testing::write_file(scratch + "/bus.conf", testing::session_bus_config(socket, true));
  // The prompt that the keyring starts through the bus shows on that display.
  Daemon bus({"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + scratch + "/bus.conf"}, session);
  ASSERT_TRUE(testing::wait_for([&] { return std::filesystem::exists(socket); }));
  testing::SessionBusOverride on_this_bus(address);
  Daemon keyring({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, session, "throwaway");
  GDBusConnection* watcher = testing::connect_to_bus(address);
  ASSERT_NE(watcher, nullptr);
  ASSERT_TRUE(testing::wait_for([&] { return testing::name_has_owner(watcher, "org.freedesktop.secrets"); }));

  ASSERT_TRUE(credential_set(app, state, kToken).ok());
  testing::lock_default_keyring();

  // This process has no display: nobody could answer a prompt.
  for (int command = 0; command < 2; ++command) {
    auto [outcome, took] = timed([&] { return credential_get(app, state); });
    expect_store_text(outcome, "the keyring is locked, and without a display nobody can be asked for its password");
    EXPECT_LT(took, std::chrono::seconds(2));
  }

  // With a display the prompt shows there; nobody answers it.
  auto store = platform::secret_service_store(kShortPromptWait);
  platform::CredentialStoreOverride waiting_briefly(*store);
  testing::set_environment("DISPLAY", display);
  for (int command = 0; command < 2; ++command) {
    auto [outcome, took] = timed([&] { return credential_get(app, state); });
    expect_store_text(outcome, "the keyring is still locked: nobody answered its password prompt within 2 seconds");
    EXPECT_GE(took, kShortPromptWait);
    EXPECT_LT(took, kShortPromptWait + std::chrono::seconds(3));
  }

  testing::unset_environment("DISPLAY");
  g_dbus_connection_close_sync(watcher, nullptr, nullptr);
  g_object_unref(watcher);
}

}  // namespace
}  // namespace quillory
