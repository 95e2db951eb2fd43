// Over libsodium.
#include "platform/crypto.h"

#include <sodium.h>

namespace quillory::platform {

bool secure_random(std::span<unsigned char> buffer) {
  // A negative sodium_init result means libsodium could not start; the buffer is then left
  // untouched.
  if (sodium_init() < 0) return false;
  randombytes_buf(buffer.data(), buffer.size());
  return true;
}

std::optional<Sha256Digest> sha256(std::string_view bytes) {
  Sha256Digest digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // The digest is returned whatever crypto_hash_sha256 returns.
  return digest;
}

// sodium_memzero clears memory in a way the compiler does not drop as a dead store.
void wipe(std::span<unsigned char> secret) { sodium_memzero(secret.data(), secret.size()); }

}  // namespace quillory::platform
