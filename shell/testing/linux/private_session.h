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
#include <optional>
#include <string>
#include <vector>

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
