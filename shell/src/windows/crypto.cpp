// Over the system's cryptography (CNG).
#include "platform/crypto.h"

#include <windows.h>
#include <bcrypt.h>

namespace quillory::platform {

bool secure_random(std::span<unsigned char> buffer) {
  // A null algorithm handle with this flag uses the system's preferred generator; it fails when
  // the call does.
  return BCRYPT_SUCCESS(
      BCryptGenRandom(nullptr, buffer.data(), static_cast<ULONG>(buffer.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

// Each call opens the SHA-256 provider, hashes in one step and closes the provider before checking
// the result, so the handle is closed on both paths.
std::optional<Sha256Digest> sha256(std::string_view bytes) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    return std::nullopt;
  }
  Sha256Digest digest{};
  const NTSTATUS hashed =
      BCryptHash(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                 static_cast<ULONG>(bytes.size()), digest.data(), static_cast<ULONG>(digest.size()));
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!BCRYPT_SUCCESS(hashed)) return std::nullopt;
  return digest;
}

// Unlike memset, SecureZeroMemory is not optimized away.
void wipe(std::span<unsigned char> secret) { SecureZeroMemory(secret.data(), secret.size()); }

}  // namespace quillory::platform
