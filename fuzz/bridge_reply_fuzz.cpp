// The bridge's output as the reply reader meets it: the bytes arrive in reads
// of any size, the line is taken, checked and parsed. However the reads fall,
// the line is the same, stays within the limit and ends at the first line feed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/bridge_client.h"

namespace {

using quillory::kBridgeReadBuffer;
using quillory::kBridgeReplyLimit;

void require(bool holds) {
  if (!holds) std::abort();
}

// The line as the reader takes it from reads of at most `step` bytes.
std::string take_line(std::string_view output, std::size_t step) {
  std::string line;
  while (!output.empty()) {
    const std::string_view chunk = output.substr(0, step);
    output.remove_prefix(chunk.size());
    if (quillory::take_reply_bytes(line, chunk)) break;
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets the size of the reads; the rest is the bridge's output.
  const std::size_t step = 1 + data[0] % 64;
  const std::string_view output(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string line = take_line(output, step);
  require(line == take_line(output, kBridgeReadBuffer));
  require(line.size() <= kBridgeReplyLimit);
  require(output.substr(0, line.size()) == line);
  const auto feed = line.find('\n');
  require(feed == std::string::npos || feed == line.size() - 1);

  auto message = quillory::reply_message(line, std::nullopt);
  if (!message.ok()) return 0;
  auto outcome = quillory::parse_bridge_reply(message.value());
  // Both sides go on to the page as JSON.
  if (outcome.ok()) {
    (void)quillory::to_compact_json(outcome.value());
  } else {
    (void)quillory::to_compact_json(quillory::Json(outcome.error()));
  }
  return 0;
}
