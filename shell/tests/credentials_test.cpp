/*
 * Tests the credential commands over a fake credential store, along with the PKCE helpers. Tokens
 * are stored under the application identifier with the account "account". Set checks the token's
 * form before it takes the state's credential lock or touches the store. Clear can be told which
 * token it means to remove.
 */
#include "commands/credentials.h"

#include <gtest/gtest.h>

#include <future>

#include "fake_app.h"
#include "fake_credential_store.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::FakeCredentialStore;

// 64 hex digits in mixed case; with the "qx_native_" prefix this is the accepted form.
const std::string kDigits = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF";
const std::string kToken = "qx_native_" + kDigits;
const std::string kOtherToken = "qx_native_" + std::string(64, 'f');

std::string upper_digits(std::string token) {
  // Index 10 is the first character after the "qx_native_" prefix, so only the digits change case.
  for (std::size_t i = 10; i < token.size(); ++i) token[i] = static_cast<char>(std::toupper(token[i]));
  return token;
}

class Credentials : public ::testing::Test {
 protected:
  FakeApp app;
  NativeState state;
  FakeCredentialStore store;
};

TEST_F(Credentials, SetStoresTheTokenUnderTheApplicationAndGetReadsTheLatest) {
  EXPECT_EQ(credential_get(app, state).value(), nullptr);
  ASSERT_TRUE(credential_set(app, state, kToken).ok());
  EXPECT_EQ(store.stored("app.quillory.test"), kToken);
  ASSERT_TRUE(credential_set(app, state, kOtherToken).ok());
  EXPECT_EQ(credential_get(app, state).value(), kOtherToken);
}

TEST_F(Credentials, SetRefusesAnyOtherFormBeforeTouchingTheStore) {
  // Each is one step off the accepted form: an upper-case prefix, 63 or 65 digits, a non-hex
  // digit, a two-byte character in place of two digits, a hyphen in the prefix, or nothing at all.
  const std::string refused[] = {
      "QX_NATIVE_" + kDigits,
      "qx_native_" + kDigits.substr(1),
      "qx_native_" + kDigits + "0",
      "qx_native_" + kDigits.substr(1) + "g",
      "qx_native_" + kDigits.substr(2) + "\xC3\xA9",  // 74 bytes, one character fewer
      "qx-native_" + kDigits,
      "",
  };
  store.secrets[{"app.quillory.test", "account"}] = kToken;
  for (const std::string& token : refused) {
    // The form is checked before the lock: a held lock does not delay the answer.
    std::unique_lock held(state.credential_lock);
    auto answer = std::async(std::launch::async, [&] { return credential_set(app, state, token); });
    const auto status = answer.wait_for(std::chrono::seconds(5));
    // The lock is released before the future is read or destroyed. A std::async future's
    // destructor waits for its task, so keeping the lock past an early return could block forever
    // if the call did wait on it.
    held.unlock();
    ASSERT_EQ(status, std::future_status::ready) << token;
    auto outcome = answer.get();
    ASSERT_FALSE(outcome.ok()) << token;
    EXPECT_EQ(outcome.error(), "Invalid account credential");
  }
  // No refused form reached the store, and the token put there first is still stored.
  EXPECT_EQ(store.uses, 0);
  EXPECT_EQ(store.stored("app.quillory.test"), kToken);
}

TEST_F(Credentials, ClearAnswersWhetherTheMeantTokenIsGone) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::optional<std::string> expected;
    bool answer;
    std::optional<std::string> left;
  };
  // Comparison is exact, so a token in another case or an empty text leaves the stored token and
  // answers false. A meant token with nothing stored also answers false.
  const Case cases[] = {
      {"ExpectedIsStored", kToken, kToken, true, std::nullopt},
      {"ExpectedDiffers", kToken, kOtherToken, false, kToken},
      {"ExpectedInOtherCase", kToken, upper_digits(kToken), false, kToken},
      {"ExpectedEmpty", kToken, "", false, kToken},
      {"ExpectedNothingStored", std::nullopt, kToken, false, std::nullopt},
      {"NothingExpected", kToken, std::nullopt, true, std::nullopt},
      {"NothingExpectedNothingStored", std::nullopt, std::nullopt, true, std::nullopt},
  };
  for (const Case& c : cases) {
    store.secrets.clear();
    if (c.stored) store.secrets[{"app.quillory.test", "account"}] = *c.stored;
    auto answer = credential_clear(app, state, c.expected);
    ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.error();
    EXPECT_EQ(answer.value(), c.answer) << c.name;
    EXPECT_EQ(store.stored("app.quillory.test"), c.left) << c.name;
  }
}

TEST_F(Credentials, StoreFailuresReachTheCallerAsTheirTexts) {
  store.secrets[{"app.quillory.test", "account"}] = kToken;
  store.read_failure = "Couldn't access platform secure storage: the keyring is locked";
  store.write_failure = "Platform secure storage failure: write";
  store.remove_failure = "Platform secure storage failure: delete";

  EXPECT_EQ(credential_get(app, state).error(), *store.read_failure);
  EXPECT_EQ(credential_set(app, state, kOtherToken).error(), *store.write_failure);
  // A clear with an expected token reads first and so fails on the read; one without goes straight
  // to removal and fails there. No failure changes what is stored.
  EXPECT_EQ(credential_clear(app, state, kToken).error(), *store.read_failure);
  EXPECT_EQ(credential_clear(app, state, std::nullopt).error(), *store.remove_failure);
  EXPECT_EQ(store.stored("app.quillory.test"), kToken);

  // An empty application identifier leaves no service name and is refused with its own message.
  FakeApp unnamed;
  unnamed.app_identifier = "";
  EXPECT_EQ(credential_get(unnamed, state).error(), "The credential store needs a service name");
}

TEST(Pkce, ChallengeIsTheEncodedSha256OfTheVerifier) {
  // RFC 7636, appendix B.
  EXPECT_EQ(pkce_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, PairsAreFreshUrlSafeAndMatch) {
  auto first = pkce_generate();
  auto second = pkce_generate();
  ASSERT_TRUE(first.ok() && second.ok());
  for (const Json& pair : {first.value(), second.value()}) {
    // Each pair holds exactly a challenge and a verifier, both 43 URL-safe characters, and the
    // challenge matches the verifier. Two calls give different verifiers, and the compact JSON
    // begins with the challenge key.
    ASSERT_EQ(pair.size(), 2u);
    for (const char* key : {"challenge", "verifier"}) {
      const std::string text = pair[key];
      EXPECT_EQ(text.size(), 43u) << key;
      EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                std::string::npos)
          << text;
    }
    EXPECT_EQ(pair["challenge"], pkce_challenge(pair["verifier"].get<std::string>()));
  }
  EXPECT_NE(first.value()["verifier"], second.value()["verifier"]);
  EXPECT_EQ(to_compact_json(first.value()).find("{\"challenge\":"), 0u);
}

}  // namespace
}  // namespace quillory
