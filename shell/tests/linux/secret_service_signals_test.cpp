// What the keyring says between the program's calls (each lock and unlock is
// a signal to the shared service object) waits on the calls' own context until
// the next call, which runs it all: nothing piles up for as long as the program
// runs. It runs on a bus and keyring of its own, which it ends.
#include <gtest/gtest.h>

#include <string>

#include "commands/credentials.h"
#include "credential_store_steps.h"
#include "fake_app.h"
#include "linux/private_session.h"
#include "linux/secret_service_context.h"
#include "wait_for.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::PrivateKeyring;

const std::string kToken = "qx_native_" + std::string(64, 'f');

TEST(SecretServiceSignals, ManyLocksAndUnlocksBetweenCallsWaitForTheNextCallAndLeaveNothingQueued) {
  if (!testing::throwaway_credential_store()) GTEST_SKIP() << "needs the test command's throwaway store";
  FakeApp app;
  NativeState state;
  PrivateKeyring session(app.scratch.path());
  ASSERT_TRUE(session.ready());
  GMainContext* calls = platform::secret_service_context();

  ASSERT_TRUE(credential_set(app, state, kToken).ok());
  for (int round = 0; round < 100; ++round) {
    ASSERT_TRUE(testing::lock_and_unlock_keyring(session.watcher(), PrivateKeyring::kPassword)) << "round " << round;
  }
  // Every signal sent before it has reached the program's connection once a
  // reply that came after them has.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  GVariant* id =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
                                  nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  ASSERT_NE(id, nullptr);
  g_variant_unref(id);
  g_object_unref(bus);
  // Queued where the next call runs them, not on a context that nothing runs.
  EXPECT_TRUE(g_main_context_pending(calls));

  EXPECT_EQ(credential_get(app, state).value(), kToken);
  EXPECT_FALSE(g_main_context_pending(calls));
}

}  // namespace
}  // namespace quillory
