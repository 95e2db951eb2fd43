/*
 * Compresses a string to a raw Brotli stream in one call, or yields nothing when the encoder
 * fails.
 */
#pragma once
// Brotli at its highest quality, as the program embeds its page.
#include <brotli/encode.h>

#include <cstdint>
#include <optional>
#include <string>

inline std::optional<std::string> brotli_compress(const std::string& data) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
  // Goes in as the buffer's capacity and comes back as the bytes written, which the resize then
  // keeps.
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}
