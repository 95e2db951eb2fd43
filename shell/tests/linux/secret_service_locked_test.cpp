// A locked keyring. A program without a display fails at once, since nobody
// could answer a password prompt. One with a display shows the keyring's prompt
// once, however many commands come while it is open, and none of them waits
// for it: each fails at once asking for the prompt to be answered. A dismissed
// prompt, or one whose keyring ended, is shown again by the next command; once
// it is answered, the next command is served. It runs on a bus, keyring and
// display of its own, which it ends.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "commands/credentials.h"
#include "credential_store_steps.h"
#include "fake_app.h"
#include "linux/private_session.h"
#include "system_probe.h"
#include "wait_for.h"

namespace quillory {
namespace {

using testing::Daemon;
using testing::FakeApp;
using Clock = std::chrono::steady_clock;

const std::string kToken = "qx_native_" + std::string(64, 'd');
const std::string kAnswerThePrompt =
    "Couldn't access platform secure storage: the keyring is locked; answer its password prompt, then try again";
constexpr const char* kPromptTitle = "Unlock Login Keyring";

bool display_answers(const std::string& display) {
  return std::system(("xdpyinfo -display " + display + " >/dev/null").c_str()) == 0;
}

// The first display number from 500 on that no server answers on.
std::string free_display() {
  for (int n = 500;; ++n) {
    if (!display_answers(":" + std::to_string(n))) return ":" + std::to_string(n);
  }
}

// Fails at once: nothing waits for a prompt or for the service.
constexpr auto kAtOnce = std::chrono::milliseconds(500);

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

// Runs what arrived for the main context, as the program's event loop does,
// until the condition holds; a prompt takes its time to show on a busy machine.
bool serve_events_until(const std::function<bool()>& condition) {
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (Clock::now() > until) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// How many password prompts were shown on the bus: the calls of Prompt, seen
// by a connection of the test's own that takes them in passing.
class PromptsShown {
 public:
  explicit PromptsShown(const std::string& address) : bus_(testing::connect_to_bus(address)) {
    if (!bus_) return;
    GVariant* added = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch",
        g_variant_new("(s)",
                      "eavesdrop=true,type='method_call',interface='org.freedesktop.Secret.Prompt',"
                      "member='Prompt'"),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    if (added) g_variant_unref(added);
    watching_ = added != nullptr;
    filter_ = g_dbus_connection_add_filter(bus_, count, this, nullptr);
  }
  PromptsShown(const PromptsShown&) = delete;
  PromptsShown& operator=(const PromptsShown&) = delete;
  ~PromptsShown() {
    if (!bus_) return;
    g_dbus_connection_remove_filter(bus_, filter_);
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
  }

  bool watching() const { return watching_; }
  int count() const { return count_; }

 private:
  // Runs on the connection's own thread; a call meant for the service is
  // dropped here, or this connection would answer it as unknown.
  static GDBusMessage* count(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer self) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
    const char* member = g_dbus_message_get_member(message);
    if (!member || std::string_view(member) != "Prompt") return message;
    ++static_cast<PromptsShown*>(self)->count_;
    g_object_unref(message);
    return nullptr;
  }

  GDBusConnection* bus_;
  guint filter_ = 0;
  bool watching_ = false;
  std::atomic<int> count_{0};
};

// The keyring's prompt as a person meets it on the display.
class Prompt {
 public:
  explicit Prompt(std::string display) : display_(std::move(display)) {}

  bool shown() const { return xdotool("search --onlyvisible --name '^" + std::string(kPromptTitle) + "$'"); }
  // Focuses the prompt, then runs each xdotool action (typing takes all of the words after it).
  bool answer(std::initializer_list<std::string> actions) const {
    if (!xdotool("search --onlyvisible --name '^" + std::string(kPromptTitle) + "$' windowfocus --sync")) return false;
    for (const auto& action : actions) {
      if (!xdotool(action)) return false;
    }
    return true;
  }

 private:
  bool xdotool(const std::string& arguments) const {
    return std::system(("DISPLAY=" + display_ + " xdotool " + arguments + " >/dev/null").c_str()) == 0;
  }
  std::string display_;
};

TEST(SecretServiceLocked, FailsAtOnceShowingOnePromptAtATimeAndServesTheFirstCommandAfterTheAnswer) {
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
  PromptsShown prompts(address);
  ASSERT_TRUE(prompts.watching());

  ASSERT_TRUE(credential_set(app, state, kToken).ok());
  testing::lock_default_keyring();

  // This process has no display: nobody could answer a prompt.
  for (int command = 0; command < 2; ++command) {
    auto [outcome, took] = timed([&] { return credential_get(app, state); });
    expect_store_text(outcome, "the keyring is locked, and without a display nobody can be asked for its password");
    EXPECT_LT(took, kAtOnce);
  }
  EXPECT_EQ(prompts.count(), 0);

  // With a display the prompt shows there. Every command meanwhile fails at
  // once, as the page's loads of both windows do, and shows no other prompt.
  testing::set_environment("DISPLAY", display);
  const Prompt prompt(display);
  const std::function<Result<Json>()> commands[] = {
      [&] { return credential_get(app, state); },
      [&] { return credential_get(app, state); },
      [&]() -> Result<Json> {
        auto stored = credential_set(app, state, "qx_native_" + std::string(64, 'e'));
        if (!stored.ok()) return stored.failure();
        return Json(nullptr);
      },
      [&]() -> Result<Json> {
        auto cleared = credential_clear(app, state, std::nullopt);
        if (!cleared.ok()) return cleared.failure();
        return Json(cleared.value());
      },
  };
  for (const auto& command : commands) {
    auto [outcome, took] = timed(command);
    ASSERT_FALSE(outcome.ok()) << "answered " << outcome.value().dump();
    EXPECT_EQ(outcome.error(), kAnswerThePrompt);
    EXPECT_LT(took, kAtOnce);
  }
  ASSERT_TRUE(serve_events_until([&] { return prompt.shown(); })) << "no prompt showed";
  auto [asked_again, took] = timed([&] { return credential_get(app, state); });
  EXPECT_EQ(asked_again.error(), kAnswerThePrompt);
  EXPECT_LT(took, kAtOnce);
  EXPECT_EQ(prompts.count(), 1);

  // Dismissed, it is shown again by a later command, and only by one.
  ASSERT_TRUE(prompt.answer({"key Escape"}));
  ASSERT_TRUE(serve_events_until([&] {
    EXPECT_EQ(credential_get(app, state).error(), kAnswerThePrompt);
    return prompts.count() == 2;
  })) << "no command showed the prompt again";
  EXPECT_EQ(credential_get(app, state).error(), kAnswerThePrompt);
  ASSERT_TRUE(serve_events_until([&] { return prompt.shown(); })) << "the prompt did not show again";
  EXPECT_EQ(prompts.count(), 2);

  // Answered, the first command after the unlock is served; locked again, the
  // keyring gets its prompt again.
  ASSERT_TRUE(prompt.answer({"type --delay 20 throwaway", "key Return"}));
  ASSERT_TRUE(serve_events_until([&] { return !testing::default_keyring_locked(watcher); }));
  auto served = credential_get(app, state);
  ASSERT_TRUE(served.ok()) << served.error();
  EXPECT_EQ(served.value(), kToken);
  testing::lock_default_keyring();
  EXPECT_TRUE(serve_events_until([&] {
    EXPECT_EQ(credential_get(app, state).error(), kAnswerThePrompt);
    return prompts.count() == 3;
  }));

  // A keyring that ends while its prompt is open takes the prompt with it: the
  // one that takes its place, locked, gets a prompt of its own.
  keyring.end();
  Daemon restarted({"gnome-keyring-daemon", "--foreground", "--components=secrets"}, session);
  ASSERT_TRUE(serve_events_until([&] {
    auto outcome = credential_get(app, state);
    return !outcome.ok() && outcome.error() == kAnswerThePrompt && prompts.count() == 4;
  })) << "the new keyring showed no prompt";

  testing::unset_environment("DISPLAY");
  g_dbus_connection_close_sync(watcher, nullptr, nullptr);
  g_object_unref(watcher);
}

}  // namespace
}  // namespace quillory
