#pragma once
// The system's cryptographic services that the pairing secrets need.
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace quillory::platform {

using Sha256Digest = std::array<unsigned char, 32>;

// Fills the buffer from the system's cryptographically secure random source;
// false when the source is unavailable.
bool secure_random(std::span<unsigned char> buffer);

// Nothing when the system cannot hash.
std::optional<Sha256Digest> sha256(std::string_view bytes);

// Overwrites a secret in a way the compiler does not leave out.
void wipe(std::span<unsigned char> secret);

}  // namespace quillory::platform
