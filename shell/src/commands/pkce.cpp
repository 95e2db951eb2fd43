/*
 * Makes PKCE pairs. 32 bytes of secure randomness are encoded as the verifier and then wiped. The
 * SHA-256 digest of the verifier, encoded the same way, is the challenge; either platform failure
 * gives the same message.
 */
#include "commands/pkce.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "platform/crypto.h"

namespace quillory {
namespace {

constexpr const char* kUnavailable = "Secure randomness is unavailable";

// RFC 4648, section 5, without padding.
std::string base64url(std::span<const unsigned char> bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  // Output length without padding: 32 bytes give (128 + 2) / 3 = 43 characters.
  text.reserve((bytes.size() * 4 + 2) / 3);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    // Up to three bytes are packed into 24 bits, with missing bytes as zero.
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? bytes[i + k] : 0u);
    // n bytes yield n + 1 characters: 32 bytes are ten full groups (40) plus one group of 2 (3),
    // giving 43.
    for (std::size_t k = 0; k <= n; ++k) text += kAlphabet[(group >> (18 - 6 * k)) & 0x3F];
  }
  return text;
}

}  // namespace

std::optional<std::string> pkce_challenge(std::string_view verifier) {
  auto digest = platform::sha256(verifier);
  if (!digest) return std::nullopt;
  return base64url(*digest);
}

Result<Json> pkce_generate() {
  std::array<unsigned char, 32> random{};
  if (!platform::secure_random(random)) return fail(kUnavailable);
  std::string verifier = base64url(random);
  platform::wipe(random);
  auto challenge = pkce_challenge(verifier);
  if (!challenge) return fail(kUnavailable);
  return Json{{"challenge", std::move(*challenge)}, {"verifier", std::move(verifier)}};
}

}  // namespace quillory
