#pragma once
// The client of the native text bridge: a fresh bridge process for every request,
// one JSON line written to it, one line read back within 4 seconds, then the
// process is ended. Nothing carries over from one exchange to the next.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/one_shot.h"
#include "base/result.h"
#include "framework/app.h"
#include "platform/file_handle.h"

namespace quillory {

inline constexpr std::size_t kBridgeReadBuffer = 8192;
inline constexpr std::size_t kBridgeReplyLimit = 32000;  // line feed included
inline constexpr std::chrono::seconds kBridgeReplyWait{4};
// A bridge that never takes its input must not hold the caller forever either.
inline constexpr std::chrono::seconds kBridgeWriteLimit{4};

// Carries the request to a new bridge process and gives back the reply's
// "result", or the failure message. Holds the calling thread for the whole
// exchange; the caller must hold no lock of NativeState.
Result<Json> run_bridge_request(fw::App& app, Json request);

using BridgeReplySender = platform::OneShotSender<Result<std::string>>;

// The reply reader, run on a thread of its own: reads the bridge's first line
// (at most 32,000 bytes), closes the pipe, then sends the line or the read's
// error text. A receiver that has stopped waiting never hears of it.
void read_bridge_reply(platform::FileHandle output, BridgeReplySender reply);

// The reader's parts apart from the pipe:
// Appends the bytes of one read up to its first line feed (kept) and within the
// reply limit; true once the line is complete.
bool take_reply_bytes(std::string& line, std::string_view chunk);
// What the reader sends: the read's error, the UTF-8 error, or the line.
Result<std::string> reply_message(std::string line, const std::optional<std::string>& read_error);
// The line as the exchange reads it: the reply's "result", or its failure message.
Result<Json> parse_bridge_reply(std::string_view line);

}  // namespace quillory
