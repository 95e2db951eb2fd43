#pragma once
// PKCE pairs (RFC 7636, method S256): a verifier of 32 secure random bytes and
// its challenge, both in unpadded URL-safe base64 (43 characters).
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace quillory {

// The challenge of a verifier: the encoded SHA-256 digest of its ASCII text;
// nothing when the system cannot hash.
std::optional<std::string> pkce_challenge(std::string_view verifier);

// A fresh pair, {"challenge","verifier"}; fails with "Secure randomness is unavailable".
Result<Json> pkce_generate();

}  // namespace quillory
