// The credential commands against the Secret Service: the shared steps, then
// what only it has, a keyring that can be locked (last, as nothing unlocks it).
#include <gtest/gtest.h>

#include "commands/credentials.h"
#include "credential_store_steps.h"
#include "fake_app.h"
#include "linux/private_session.h"

namespace quillory {
namespace {

using testing::FakeApp;

const std::string kToken = "qx_native_" + std::string(64, 'a');

TEST(SecretServiceStore, KeepsTheTokensRefusesWhatIsNotUtf8AndNeverMistakesALockedKeyringForAnEmptyOne) {
  if (!testing::throwaway_credential_store()) GTEST_SKIP() << "needs the test command's throwaway store";
  testing::run_credential_steps();
  if (HasFatalFailure()) return;

  FakeApp app;
  NativeState state;

  auto entry = credential_entry(app).value();
  ASSERT_TRUE(platform::system_credential_store().write(entry, "\xFF\xFE").ok());
  EXPECT_EQ(credential_get(app, state).error(), "Data is not UTF-8 encoded");

  ASSERT_TRUE(credential_set(app, state, kToken).ok());
  testing::lock_default_keyring();
  auto locked = credential_get(app, state);
  ASSERT_FALSE(locked.ok()) << "a locked keyring answered " << locked.value();
  EXPECT_EQ(locked.error().rfind("Couldn't access platform secure storage: ", 0), 0u) << locked.error();
  EXPECT_FALSE(credential_clear(app, state, std::nullopt).ok());
}

}  // namespace
}  // namespace quillory
