/*
 * The program uses the system's store unless a CredentialStoreOverride is alive. Overrides nest,
 * because each one puts back the store that was in place before it.
 */
#include "platform/credential_store.h"

namespace quillory::platform {
namespace {
CredentialStore* override_store = nullptr;
}  // namespace

CredentialStore& credential_store() { return override_store ? *override_store : system_credential_store(); }

CredentialStoreOverride::CredentialStoreOverride(CredentialStore& store) : previous_(override_store) {
  override_store = &store;
}

CredentialStoreOverride::~CredentialStoreOverride() { override_store = previous_; }

}  // namespace quillory::platform
