/*
 * Finds an embedded asset by exact key and decompresses its brotli stream on every lookup, with no
 * cache. The decoder streams into a fixed 4096-byte chunk and appends each chunk's filled part. It
 * accepts only a stream that ends exactly where the input ends.
 */
#include "embedded/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace quillory::fw {
namespace {

constexpr std::size_t kStep = 4096;

std::optional<std::string> decompress(std::span<const std::uint8_t> stream) {
  // The unique_ptr destroys the decoder on every return path.
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::string out;
  out.reserve(stream.size());
  std::array<std::uint8_t, kStep> chunk{};
  const std::uint8_t* next_in = stream.data();
  std::size_t available_in = stream.size();
  for (;;) {
    std::uint8_t* next_out = chunk.data();
    std::size_t available_out = chunk.size();
    BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Appends only what this call produced: with 4096 bytes free and 100 left unused, that is 3996
    // bytes.
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) return std::nullopt;  // bytes after the stream's end
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT: continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // cut short
      case BROTLI_DECODER_RESULT_ERROR: return std::nullopt;
    }
  }
}

}  // namespace

std::optional<std::string> lookup_asset(AssetTable table, std::string_view key) {
  // A linear search, so the first entry wins if a key repeats.
  auto found = std::find_if(table.begin(), table.end(), [key](const Asset& a) { return a.key == key; });
  if (found == table.end()) return std::nullopt;
  return decompress(found->brotli);
}

}  // namespace quillory::fw
