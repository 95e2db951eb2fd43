// The credential commands against the Credential Manager: the shared steps,
// the credential's own fields, and secrets in UTF-16 that another program may
// have written badly.
#include <windows.h>
#include <gtest/gtest.h>
#include <wincred.h>

#include "commands/credentials.h"
#include "credential_store_steps.h"
#include "fake_app.h"

namespace quillory {
namespace {

using testing::FakeApp;

// Ten characters plus 64 make 74, all ASCII, so its UTF-16 form takes 148 bytes.
const std::string kToken = "qx_native_" + std::string(32, '0') + std::string(32, 'F');
constexpr const wchar_t* kTarget = L"account.app.quillory.test";

// Deleter letting unique_ptr release a credential read by CredReadW with CredFree.
struct FreeCredential {
  void operator()(CREDENTIALW* credential) const { CredFree(credential); }
};
using Credential = std::unique_ptr<CREDENTIALW, FreeCredential>;

// Reads the test target directly, bypassing the commands; null when CredReadW fails.
Credential read_raw() {
  CREDENTIALW* found = nullptr;
  if (!CredReadW(kTarget, CRED_TYPE_GENERIC, 0, &found)) return nullptr;
  return Credential(found);
}

// Stores secret as the raw blob, byte for byte, as another program could. A failed write ends only
// this helper, since an ASSERT in a void function returns from it.
void write_raw(const std::vector<unsigned char>& secret) {
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = const_cast<wchar_t*>(kTarget);
  credential.CredentialBlobSize = static_cast<DWORD>(secret.size());
  credential.CredentialBlob = const_cast<unsigned char*>(secret.data());
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  credential.UserName = const_cast<wchar_t*>(L"account");
  ASSERT_TRUE(CredWriteW(&credential, 0));
}

class CredentialManager : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::throwaway_credential_store()) GTEST_SKIP() << "needs the test command's throwaway store";
  }
  // Deletes the target after every test so none sees a credential another left.
  void TearDown() override { CredDeleteW(kTarget, CRED_TYPE_GENERIC, 0); }
  FakeApp app;
  NativeState state;
};

// Runs the steps shared with the other stores against this fixture's store.
TEST_F(CredentialManager, KeepsReplacesComparesAndDeletesEachApplicationsToken) { testing::run_credential_steps(); }

TEST_F(CredentialManager, StoresOneGenericEnterpriseCredentialWithTheTokenInUtf16) {
  ASSERT_TRUE(credential_set(app, state, kToken).ok());
  Credential stored = read_raw();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
  EXPECT_STREQ(stored->UserName, L"account");
  // The command stores with enterprise persistence, not the local-machine one that write_raw uses.
  EXPECT_EQ(stored->Persist, static_cast<DWORD>(CRED_PERSIST_ENTERPRISE));
  EXPECT_TRUE(!stored->TargetAlias || !*stored->TargetAlias);
  EXPECT_EQ(stored->AttributeCount, 0u);
  EXPECT_STREQ(stored->Comment, L"Quillory native shell " QUILLORY_VERSION);

  std::vector<unsigned char> expected;
  // Each ASCII character becomes itself followed by a zero byte, its little-endian UTF-16 code
  // unit.
  for (char c : kToken) expected.insert(expected.end(), {static_cast<unsigned char>(c), 0});
  ASSERT_EQ(stored->CredentialBlobSize, 148u);  // no terminator
  EXPECT_EQ(std::vector<unsigned char>(stored->CredentialBlob, stored->CredentialBlob + 148), expected);
}

TEST_F(CredentialManager, ReadsWhatAnotherProgramStoredAndRefusesWhatIsNotUtf16) {
  write_raw({'q', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE});  // "qé😀"
  // credential_get turns the UTF-16 blob into UTF-8 text.
  EXPECT_EQ(credential_get(app, state).value(), "q\xC3\xA9\xF0\x9F\x98\x80");

  const std::vector<unsigned char> broken[] = {
      {'q', 0, 0x3D, 0xD8},  // a high surrogate alone
      {0x00, 0xDE, 'q', 0},  // a low surrogate alone
      {'q', 0, 'x'},         // half a code unit
  };
  // Each broken blob overwrites the same target, and every one gives the same error, including the
  // blob of odd length.
  for (const auto& secret : broken) {
    write_raw(secret);
    auto read = credential_get(app, state);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), "Data is not UTF-8 encoded");
  }
}

}  // namespace
}  // namespace quillory
