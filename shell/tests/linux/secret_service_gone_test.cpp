// The Secret Service stuck or going away while the program runs: first the
// keyring stops answering for a while, then it ends, then the whole session bus
// goes. Every credential command answers with the store's failure text (never
// "nothing stored", which would read as signed out), and the process lives on.
// It runs on a bus and keyring of its own, which it ends.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "commands/credentials.h"
#include "credential_store_steps.h"
#include "fake_app.h"
#include "linux/private_session.h"
#include "wait_for.h"

namespace quillory {
namespace {

using testing::Daemon;
using testing::FakeApp;
using testing::SessionBusOverride;

const std::string kToken = "qx_native_" + std::string(64, 'c');

// Whatever the bus's going away set off in the main context, as the program's event loop would run it.
void run_pending_events() {
  for (int i = 0; i < 100; ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void expect_every_command_fails_with_the_store_text(FakeApp& app, NativeState& state) {
  auto is_store_text = [](const std::string& text) {
    return text.rfind("Couldn't access platform secure storage: ", 0) == 0 ||
           text.rfind("Platform secure storage failure: ", 0) == 0;
  };
  auto got = credential_get(app, state);
  ASSERT_FALSE(got.ok()) << "answered " << got.value();
  EXPECT_TRUE(is_store_text(got.error())) << got.error();
  auto set = credential_set(app, state, kToken);
  ASSERT_FALSE(set.ok());
  EXPECT_TRUE(is_store_text(set.error())) << set.error();
  auto cleared = credential_clear(app, state, kToken);
  ASSERT_FALSE(cleared.ok()) << "answered " << cleared.value();
  EXPECT_TRUE(is_store_text(cleared.error())) << cleared.error();
}

TEST(SecretServiceGone, EachCommandGivesTheStoreTextAndTheProcessLivesOn) {
  if (!testing::throwaway_credential_store()) GTEST_SKIP() << "needs the test command's throwaway store";
  FakeApp app;
  NativeState state;
  const std::string scratch = app.scratch.path().string();
  const std::string socket = scratch + "/bus";
  testing::write_file(scratch + "/bus.conf", testing::session_bus_config(socket, false));
  std::filesystem::create_directories(scratch + "/run");
  std::filesystem::permissions(scratch + "/run", std::filesystem::perms::owner_all);
  const std::string address = "unix:path=" + socket;

  Daemon bus({"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + scratch + "/bus.conf"}, {});
  ASSERT_TRUE(bus.started());
  ASSERT_TRUE(testing::wait_for([&] { return std::filesystem::exists(socket); }));
  SessionBusOverride on_this_bus(address);
  Daemon keyring({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                 {"DBUS_SESSION_BUS_ADDRESS=" + address, "HOME=" + scratch, "XDG_DATA_HOME=" + scratch + "/data",
                  "XDG_RUNTIME_DIR=" + scratch + "/run", "PATH=" + std::string(std::getenv("PATH"))},
                 "throwaway");
  ASSERT_TRUE(keyring.started());
  GDBusConnection* watcher = testing::connect_to_bus(address);
  ASSERT_NE(watcher, nullptr);
  ASSERT_TRUE(testing::wait_for([&] { return testing::name_has_owner(watcher, "org.freedesktop.secrets"); }));

  ASSERT_TRUE(credential_set(app, state, kToken).ok());
  ASSERT_EQ(credential_get(app, state).value(), kToken);

  // A keyring that no longer answers is given up on in a moment, not after
  // the bus's 25 seconds; once it answers again, so does the store.
  keyring.pause();
  const auto started = std::chrono::steady_clock::now();
  auto stuck = credential_get(app, state);
  ASSERT_FALSE(stuck.ok()) << "answered " << stuck.value();
  EXPECT_EQ(stuck.error(),
            "Couldn't access platform secure storage: the Secret Service did not answer within 2 seconds");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
  keyring.resume();
  EXPECT_EQ(credential_get(app, state).value(), kToken);

  keyring.end();
  run_pending_events();
  expect_every_command_fails_with_the_store_text(app, state);

  g_dbus_connection_close_sync(watcher, nullptr, nullptr);
  g_object_unref(watcher);
  bus.end();
  run_pending_events();
  expect_every_command_fails_with_the_store_text(app, state);
}

}  // namespace
}  // namespace quillory
