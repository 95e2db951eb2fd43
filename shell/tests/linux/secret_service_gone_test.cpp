// The Secret Service going away while the program runs: first the keyring, then
// the whole session bus. Every credential command answers with the store's
// failure text (never "nothing stored", which would read as signed out), and the
// process lives on. It runs on a bus and keyring of its own, which it ends.
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "credential_store_steps.h"
#include "fake_app.h"
#include "main/credentials.h"
#include "wait_for.h"

extern char** environ;

namespace quillory {
namespace {

using testing::FakeApp;

const std::string kToken = "qx_native_" + std::string(64, 'c');

// A daemon that the test starts and ends itself.
class Daemon {
 public:
  Daemon(std::vector<std::string> command, const std::vector<std::string>& environment, const std::string& input = "") {
    int in[2];
    if (::pipe(in) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv, envp;
    for (auto& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
  }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  ~Daemon() { end(); }

  bool started() const { return pid_ > 0; }
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// This process talks to the given bus while it lives, then to its own again.
class SessionBusOverride {
 public:
  explicit SessionBusOverride(const std::string& address) {
    if (const char* own = std::getenv("DBUS_SESSION_BUS_ADDRESS")) own_ = own;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  SessionBusOverride(const SessionBusOverride&) = delete;
  SessionBusOverride& operator=(const SessionBusOverride&) = delete;
  ~SessionBusOverride() {
    secret_service_disconnect();
    if (own_) ::setenv("DBUS_SESSION_BUS_ADDRESS", own_->c_str(), 1);
  }

 private:
  std::optional<std::string> own_;
};

bool name_has_owner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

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
  testing::write_file(scratch + "/bus.conf", "<busconfig><type>session</type><listen>unix:path=" + socket +
                                                 "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                                 "</policy></busconfig>");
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
  GDBusConnection* watcher =
      g_dbus_connection_new_for_address_sync(address.c_str(),
                                             GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                             nullptr, nullptr, nullptr);
  ASSERT_NE(watcher, nullptr);
  ASSERT_TRUE(testing::wait_for([&] { return name_has_owner(watcher, "org.freedesktop.secrets"); }));

  ASSERT_TRUE(credential_set(app, state, kToken).ok());
  ASSERT_EQ(credential_get(app, state).value(), kToken);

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
