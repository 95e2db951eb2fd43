#pragma once
// Where the account credential lives: the system's secret store, one secret per
// service name and user name.
#include <optional>
#include <string>

#include "base/result.h"

namespace quillory::platform {

struct CredentialEntry {
  std::string service;
  std::string user;
};

// Failures are the store's own texts; "nothing stored" is an answer, not a failure.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // The stored secret, or nothing when none is stored.
  virtual Result<std::optional<std::string>> read(const CredentialEntry& entry) = 0;
  // Creates the secret or replaces the stored one.
  virtual Status write(const CredentialEntry& entry, const std::string& secret) = 0;
  // true when a secret was deleted, false when none was stored.
  virtual Result<bool> remove(const CredentialEntry& entry) = 0;
};

// The system's store (on Linux the Secret Service of the session).
CredentialStore& system_credential_store();

// The store the program uses: the system's, unless an override is in place.
CredentialStore& credential_store();

// Puts another store in place of the system's while it lives (tests).
class CredentialStoreOverride {
 public:
  explicit CredentialStoreOverride(CredentialStore& store);
  CredentialStoreOverride(const CredentialStoreOverride&) = delete;
  CredentialStoreOverride& operator=(const CredentialStoreOverride&) = delete;
  ~CredentialStoreOverride();

 private:
  CredentialStore* previous_;
};

}  // namespace quillory::platform
