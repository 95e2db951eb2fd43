#pragma once
// A session of the test's own for the Secret Service tests: daemons it starts
// and ends (a bus, a keyring, a display), and this process on that bus.
#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "wait_for.h"

extern char** environ;

namespace quillory::testing {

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
  // Stops it where it is, and lets it go on.
  void pause() { ::kill(pid_, SIGSTOP); }
  void resume() { ::kill(pid_, SIGCONT); }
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

inline bool name_has_owner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// A connection of its own to the bus at the address (for watching names), or nullptr.
inline GDBusConnection* connect_to_bus(const std::string& address) {
  return g_dbus_connection_new_for_address_sync(address.c_str(),
                                                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                nullptr, nullptr, nullptr);
}

// A session bus listening on the socket; with services, it starts those of
// the system on demand (the keyring's password prompt among them).
inline std::string session_bus_config(const std::string& socket, bool with_services) {
  return "<busconfig><type>session</type><listen>unix:path=" + socket + "</listen><auth>EXTERNAL</auth>" +
         (with_services ? "<standard_session_servicedirs/>" : "") +
         "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
}

// Whether the keyring that the default alias names is locked, as the service tells it.
inline bool default_keyring_locked(GDBusConnection* bus) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets/aliases/default", "org.freedesktop.DBus.Properties",
      "Get", g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  if (!reply) return true;
  GVariant* locked = nullptr;
  g_variant_get(reply, "(v)", &locked);
  const bool answer = g_variant_get_boolean(locked);
  g_variant_unref(locked);
  g_variant_unref(reply);
  return answer;
}

// The object path of the keyring that the default alias names, or "" when the service does not tell.
inline std::string default_keyring_path(GDBusConnection* bus) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "ReadAlias",
      g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  if (!reply) return "";
  const gchar* path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  std::string answer = path;
  g_variant_unref(reply);
  return answer;
}

// A method call of the service through the given connection; whether it was answered.
inline bool call_service(GDBusConnection* bus, const char* interface, const char* method, GVariant* arguments) {
  GVariant* reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", interface, method,
                                  arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  if (reply) g_variant_unref(reply);
  return reply != nullptr;
}

// The default keyring locked and unlocked again with its password, as another
// client of the service does it, through the given connection; gnome-keyring
// takes the password without a prompt through its own interface.
inline bool lock_and_unlock_keyring(GDBusConnection* bus, const std::string& password) {
  const std::string keyring = default_keyring_path(bus);
  if (keyring.empty()) return false;
  const char* paths[] = {keyring.c_str()};
  if (!call_service(bus, "org.freedesktop.Secret.Service", "Lock",
                    g_variant_new("(@ao)", g_variant_new_objv(paths, 1))))
    return false;
  GVariant* session = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession",
      g_variant_new("(sv)", "plain", g_variant_new_string("")), G_VARIANT_TYPE("(vo)"), G_DBUS_CALL_FLAGS_NONE, 1000,
      nullptr, nullptr);
  if (!session) return false;
  const gchar* session_path = nullptr;
  g_variant_get(session, "(v&o)", nullptr, &session_path);
  GVariant* secret =
      g_variant_new("(o@ay@ays)", session_path, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, nullptr, 0, 1),
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password.data(), password.size(), 1), "text/plain");
  const bool unlocked =
      call_service(bus, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
                   g_variant_new("(o@(oayays))", keyring.c_str(), secret));
  g_variant_unref(session);
  return unlocked;
}

// A session bus of the test's own and an unlocked keyring on it (its password
// kPassword), with this process on that bus while it lives, and the test's own
// connection to the bus (`watcher`) for watching and driving the service.
class PrivateKeyring {
 public:
  static constexpr const char* kPassword = "throwaway";

  explicit PrivateKeyring(const std::filesystem::path& scratch) {
    const std::string folder = scratch.string(), socket = folder + "/bus", address = "unix:path=" + socket;
    write_file(folder + "/bus.conf", session_bus_config(socket, false));
    std::filesystem::create_directories(folder + "/run");
    std::filesystem::permissions(folder + "/run", std::filesystem::perms::owner_all);
    bus_ = std::make_unique<Daemon>(
        std::vector<std::string>{"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + folder + "/bus.conf"},
        std::vector<std::string>{});
    if (!bus_->started() || !wait_for([&] { return std::filesystem::exists(socket); })) return;
    on_this_bus_ = std::make_unique<SessionBusOverride>(address);
    keyring_ = std::make_unique<Daemon>(
        std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
        std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + address, "HOME=" + folder,
                                 "XDG_DATA_HOME=" + folder + "/data", "XDG_RUNTIME_DIR=" + folder + "/run",
                                 "PATH=" + std::string(std::getenv("PATH"))},
        kPassword);
    watcher_ = connect_to_bus(address);
    ready_ = keyring_->started() && watcher_ &&
             wait_for([&] { return name_has_owner(watcher_, "org.freedesktop.secrets"); });
  }
  PrivateKeyring(const PrivateKeyring&) = delete;
  PrivateKeyring& operator=(const PrivateKeyring&) = delete;
  ~PrivateKeyring() { end_bus(); }

  bool ready() const { return ready_; }
  Daemon& keyring() { return *keyring_; }
  GDBusConnection* watcher() const { return watcher_; }

  // The whole session bus goes, as when a session ends under the program.
  void end_bus() {
    if (watcher_) {
      g_dbus_connection_close_sync(watcher_, nullptr, nullptr);
      g_clear_object(&watcher_);
    }
    bus_->end();
  }

 private:
  // Ended in the opposite order: the keyring, this process's way to the bus, the bus.
  std::unique_ptr<Daemon> bus_;
  std::unique_ptr<SessionBusOverride> on_this_bus_;
  std::unique_ptr<Daemon> keyring_;
  GDBusConnection* watcher_ = nullptr;
  bool ready_ = false;
};

inline void lock_default_keyring() {
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr);
  ASSERT_NE(service, nullptr);
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr);
  ASSERT_NE(collection, nullptr);
  GList objects{collection, nullptr, nullptr};
  EXPECT_EQ(secret_service_lock_sync(service, &objects, nullptr, nullptr, nullptr), 1);
  g_object_unref(collection);
  g_object_unref(service);
}

}  // namespace quillory::testing
