/*
 * Keeps secrets in a map keyed by service and user, and counts every read, write and remove in
 * uses, failed ones included. A set failure text makes that operation fail before the map is
 * touched, so a failing write stores nothing. in_place_ is declared last, so it is built after the
 * map and failure fields and destroyed before them.
 */
#pragma once
// An in-memory credential store with failures on request; in place while it lives.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/credential_store.h"

namespace quillory::testing {

class FakeCredentialStore : public platform::CredentialStore {
 public:
  Result<std::optional<std::string>> read(const platform::CredentialEntry& entry) override {
    ++uses;
    if (read_failure) return fail(*read_failure);
    auto it = secrets.find(key(entry));
    if (it == secrets.end()) return std::optional<std::string>{};
    return std::optional<std::string>{it->second};
  }
  Status write(const platform::CredentialEntry& entry, const std::string& secret) override {
    ++uses;
    if (write_failure) return fail(*write_failure);
    secrets[key(entry)] = secret;
    return success();
  }
  // Gives true only when an entry was erased; removing a missing entry succeeds with false.
  Result<bool> remove(const platform::CredentialEntry& entry) override {
    ++uses;
    if (remove_failure) return fail(*remove_failure);
    return secrets.erase(key(entry)) > 0;
  }

  // The program's secret, by the entry it uses.
  std::optional<std::string> stored(const std::string& service) const {
    auto it = secrets.find({service, "account"});
    return it == secrets.end() ? std::nullopt : std::optional<std::string>(it->second);
  }

  std::map<std::pair<std::string, std::string>, std::string> secrets;
  std::optional<std::string> read_failure, write_failure, remove_failure;
  int uses = 0;

 private:
  static std::pair<std::string, std::string> key(const platform::CredentialEntry& entry) {
    return {entry.service, entry.user};
  }
  platform::CredentialStoreOverride in_place_{*this};
};

}  // namespace quillory::testing
