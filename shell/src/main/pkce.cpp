/*
 * Produces a PKCE verifier and its challenge. Thirty-two random bytes become the verifier as
 * unpadded URL-safe base64, and the challenge is the SHA-256 digest of that text in the same
 * encoding. pkce_generate returns both in one JSON object.
 */
#include "main/pkce.h"

#include <sodium.h>

#include <array>

namespace quillory {
namespace {

std::string base64url(const unsigned char* bytes, std::size_t length) {
  constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string text(sodium_base64_encoded_len(length, kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, length, kVariant);
  // sodium_base64_encoded_len counts the NUL that sodium_bin2base64 writes, so for 32 bytes it
  // gives 44 and the text keeps 43 characters.
  text.resize(text.size() - 1);  // the terminator
  return text;
}

}  // namespace

std::string pkce_challenge(std::string_view verifier) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
  return base64url(digest.data(), digest.size());
}

Result<Json> pkce_generate() {
  if (sodium_init() < 0) return fail("Secure randomness is unavailable");
  std::array<unsigned char, 32> random{};
  randombytes_buf(random.data(), random.size());
  std::string verifier = base64url(random.data(), random.size());
  sodium_memzero(random.data(), random.size());
  return Json{{"challenge", pkce_challenge(verifier)}, {"verifier", std::move(verifier)}};
}

}  // namespace quillory
