// The Secret Service stuck or going away while the program runs: a keyring
// that stops answering for a while, one that ends, the whole session bus
// going. Every credential command answers with the store's failure text (never
// "nothing stored", which would read as signed out), and the process lives on:
// the bus's going does not end it. Each runs on a bus and keyring of its own,
// which it ends.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "commands/credentials.h"
#include "credential_store_steps.h"
#include "fake_app.h"
#include "linux/private_session.h"
#include "wait_for.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::PrivateKeyring;
using Clock = std::chrono::steady_clock;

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

TEST(SecretServiceGone, AKeyringThatStopsAnsweringIsGivenUpOnInAMomentAndServesAgainOnceItAnswers) {
  if (!testing::throwaway_credential_store()) GTEST_SKIP() << "needs the test command's throwaway store";
  FakeApp app;
  NativeState state;
  PrivateKeyring session(app.scratch.path());
  ASSERT_TRUE(session.ready());
  ASSERT_TRUE(credential_set(app, state, kToken).ok());

  // Given up on in a moment, not after the bus's 25 seconds; served again once it answers.
  session.keyring().pause();
  const auto started = Clock::now();
  auto stuck = credential_get(app, state);
  ASSERT_FALSE(stuck.ok()) << "answered " << stuck.value();
  EXPECT_EQ(stuck.error(),
            "Couldn't access platform secure storage: the Secret Service did not answer within 2 seconds");
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(15));
  session.keyring().resume();
  EXPECT_EQ(credential_get(app, state).value(), kToken);
}

TEST(SecretServiceGone, AKeyringOrBusThatGoesFailsTheNextCallAtOnceWithItsMessageAndTheProcessLivesOn) {
  if (!testing::throwaway_credential_store()) GTEST_SKIP() << "needs the test command's throwaway store";
  struct Case {
    const char* what;
    void (*go)(PrivateKeyring&);
    const char* message;
  };
  const Case cases[] = {
      {"the keyring ends", [](PrivateKeyring& session) { session.keyring().end(); },
       "The name org.freedesktop.secrets was not provided by any .service files"},
      {"the whole bus goes", [](PrivateKeyring& session) { session.end_bus(); }, "The connection is closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeApp app;
    NativeState state;
    PrivateKeyring session(app.scratch.path());
    ASSERT_TRUE(session.ready());
    ASSERT_TRUE(credential_set(app, state, kToken).ok());
    ASSERT_EQ(credential_get(app, state).value(), kToken);

    c.go(session);
    run_pending_events();
    const auto asked = Clock::now();
    auto gone = credential_get(app, state);
    EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(500));
    ASSERT_FALSE(gone.ok()) << "answered " << gone.value();
    EXPECT_EQ(gone.error(), "Couldn't access platform secure storage: " + std::string(c.message));
    expect_every_command_fails_with_the_store_text(app, state);
  }
}

}  // namespace
}  // namespace quillory
