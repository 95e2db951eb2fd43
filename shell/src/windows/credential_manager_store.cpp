// The credential store over the Windows Credential Manager: one generic
// credential per entry, its target name "user.service", the secret in UTF-16
// little-endian without a terminator, kept across logon sessions (enterprise
// persistence, which also roams with a roaming profile).
#include <windows.h>
#include <wincred.h>

#include <memory>
#include <vector>

#include "base/utf8.h"
#include "platform/credential_store.h"
#include "windows/error_text.h"
#include "windows/wide.h"

namespace quillory::platform {
namespace {

// Stored as each credential's comment, with the version joined at compile time.
constexpr const wchar_t* kComment = L"Quillory native shell " QUILLORY_VERSION;

// Lets a unique_ptr free the buffer that CredReadW allocated on every return path.
struct FreeCredential {
  void operator()(CREDENTIALW* credential) const { CredFree(credential); }
};

Failure store_failure(DWORD error) {
  // A missing logon session means the store is out of reach, so it gets its own wording.
  if (error == ERROR_NO_SUCH_LOGON_SESSION) {
    return fail("Couldn't access platform secure storage: " + system_error_text(error));
  }
  return fail("Platform secure storage failure: " + system_error_text(error));
}

// User "me" and service "mail" give the target "me.mail".
std::wstring target_of(const CredentialEntry& entry) { return wide(entry.user + "." + entry.service); }

// Each UTF-16 unit is written low byte first, so U+00E9 becomes E9 00.
std::vector<unsigned char> utf16le_of(const std::string& text) {
  std::vector<unsigned char> bytes;
  for (char16_t unit : utf8_to_utf16(text)) {
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return bytes;
}

std::optional<std::string> text_of_utf16le(const unsigned char* bytes, std::size_t size) {
  // An odd byte count cannot be UTF-16 and reads as no text.
  if (size % 2 != 0) return std::nullopt;
  std::u16string units;
  for (std::size_t i = 0; i < size; i += 2) units += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
  return utf16_to_utf8(units);
}

class CredentialManagerStore : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(const CredentialEntry& entry) override {
    CREDENTIALW* found = nullptr;
    if (!CredReadW(target_of(entry).c_str(), CRED_TYPE_GENERIC, 0, &found)) {
      const DWORD error = GetLastError();
      // A missing credential is an empty result, not a failure.
      if (error == ERROR_NOT_FOUND) return std::optional<std::string>{};
      return store_failure(error);
    }
    std::unique_ptr<CREDENTIALW, FreeCredential> credential(found);
    auto secret = text_of_utf16le(credential->CredentialBlob, credential->CredentialBlobSize);
    if (!secret) return fail("Data is not UTF-8 encoded");
    return secret;
  }

  Status write(const CredentialEntry& entry, const std::string& secret) override {
    std::vector<unsigned char> blob = utf16le_of(secret);
    std::wstring target = target_of(entry), user = wide(entry.user), comment = kComment;
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.Comment = comment.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = blob.data();
    credential.Persist = CRED_PERSIST_ENTERPRISE;
    credential.UserName = user.data();
    // The error code is read at once, before the wipe, so it belongs to CredWriteW.
    const bool written = CredWriteW(&credential, 0);  // replaces a credential of the same target
    const DWORD error = GetLastError();
    // The plain-text copy is wiped whether or not the write succeeded.
    SecureZeroMemory(blob.data(), blob.size());
    if (!written) return store_failure(error);
    return success();
  }

  Result<bool> remove(const CredentialEntry& entry) override {
    // True when a credential was deleted, false when none existed, a failure otherwise.
    if (CredDeleteW(target_of(entry).c_str(), CRED_TYPE_GENERIC, 0)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_FOUND) return false;
    return store_failure(error);
  }
};

}  // namespace

CredentialStore& system_credential_store() {
  // One store per process, created on first use.
  static CredentialManagerStore store;
  return store;
}

}  // namespace quillory::platform
