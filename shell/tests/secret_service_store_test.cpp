// The credential commands against a real Secret Service. The test command runs
// this inside a private D-Bus session with a throwaway, unlocked gnome-keyring
// and sets QUILLORY_KEYRING_TEST; elsewhere it is skipped, so that it never
// touches the keyring of the person running the tests.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>

#include "fake_app.h"
#include "main/credentials.h"

namespace quillory {
namespace {

using testing::FakeApp;

// Two tokens of the same shape that differ, so that a replace, and a clear that names the wrong
// token, can be told apart.
const std::string kToken = "qx_native_" + std::string(64, 'a');
const std::string kOtherToken = "qx_native_" + std::string(32, 'B') + std::string(32, '7');

// Locks the default collection through libsecret directly, so the credential commands meet a
// locked keyring. The one-element list is built on the stack, since the lock call only reads it;
// the call answers how many objects it locked. An ASSERT here ends only this helper, not the test.
void lock_default_keyring() {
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

TEST(SecretServiceStore, KeepsReplacesAndDeletesTheTokenAndNeverMistakesALockedKeyringForAnEmptyOne) {
  if (!std::getenv("QUILLORY_KEYRING_TEST")) GTEST_SKIP() << "needs the test command's private keyring";
  FakeApp app, other_app;
  other_app.app_identifier = "app.quillory.other";
  NativeState state;

  // Clearing with no expected token answers true even when nothing is stored. Naming a token
  // answers false unless it is the stored one, and then leaves what is stored.
  ASSERT_EQ(credential_clear(app, state, std::nullopt).value(), true);
  EXPECT_EQ(credential_get(app, state).value(), nullptr);
  EXPECT_EQ(credential_clear(app, state, kToken).value(), false);

  ASSERT_TRUE(credential_set(app, state, kToken).ok());
  // Entries are kept per app identifier, so the other app's token survives the first app's clear
  // below.
  ASSERT_TRUE(credential_set(other_app, state, kOtherToken).ok());
  EXPECT_EQ(credential_get(app, state).value(), kToken);
  ASSERT_TRUE(credential_set(app, state, kOtherToken).ok());
  EXPECT_EQ(credential_get(app, state).value(), kOtherToken);

  EXPECT_EQ(credential_clear(app, state, kToken).value(), false);
  EXPECT_EQ(credential_get(app, state).value(), kOtherToken);
  EXPECT_EQ(credential_clear(app, state, kOtherToken).value(), true);
  EXPECT_EQ(credential_get(app, state).value(), nullptr);
  EXPECT_EQ(credential_get(other_app, state).value(), kOtherToken);

  auto entry = credential_entry(app).value();
  // Writes bytes straight to the platform store, past credential_set, so the read side must reject
  // them itself.
  ASSERT_TRUE(platform::system_credential_store().write(entry, "\xFF\xFE").ok());
  EXPECT_EQ(credential_get(app, state).error(), "Data is not UTF-8 encoded");

  ASSERT_TRUE(credential_set(app, state, kToken).ok());
  lock_default_keyring();
  // A locked keyring must answer an error, not null, which would read as having no token. The
  // check below is a prefix match: rfind at position 0.
  auto locked = credential_get(app, state);
  ASSERT_FALSE(locked.ok()) << "a locked keyring answered " << locked.value();
  EXPECT_EQ(locked.error().rfind("Couldn't access platform secure storage: ", 0), 0u) << locked.error();
  EXPECT_FALSE(credential_clear(app, state, std::nullopt).ok());
}

}  // namespace
}  // namespace quillory
