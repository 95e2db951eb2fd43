#pragma once
// The credential store over the Secret Service, with its one setting: how long a
// locked keyring's password prompt may take.
#include <chrono>
#include <memory>

#include "platform/credential_store.h"

namespace quillory::platform {

// Long enough to type a password at the prompt; the program waits meanwhile.
inline constexpr std::chrono::seconds kUnlockPromptWait{60};

// The system's store is this one with kUnlockPromptWait.
std::unique_ptr<CredentialStore> secret_service_store(std::chrono::milliseconds prompt_wait);

}  // namespace quillory::platform
