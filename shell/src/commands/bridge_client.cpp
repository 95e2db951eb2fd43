/*
 * Runs one request through a fresh helper process. run_bridge_request finds the packaged
 * executable, writes one compact JSON line and closes the input. It then hands the output pipe to
 * a detached reader thread, which sends back the first line through a one-shot channel. The caller
 * waits up to kBridgeReplyWait and then ends the child whether or not a reply came.
 * take_reply_bytes, reply_message and parse_bridge_reply split reading and decoding into steps
 * that need no pipe.
 */
#include "commands/bridge_client.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/utf8.h"
#include "platform/files.h"
#include "platform/pipe_io.h"
#include "platform/process.h"
#include "platform/thread.h"

namespace quillory {
namespace {

constexpr const char* kMissing = "The packaged native text bridge is missing. Reinstall the application.";
constexpr const char* kUnavailable = "Native text bridge is unavailable. Build the platform helper first.";
constexpr const char* kNoResponse = "The target application did not respond. No further access was attempted.";
constexpr std::size_t kReaderStack = 256 * 1024;

// Holds the pipe and the sender on the heap so the thread's lambda captures one shared pointer and
// moves both out when it runs.
struct ReaderJob {
  platform::FileHandle output;
  BridgeReplySender reply;
};

// The reply's "result" when "ok" is the boolean true, else its failure message.
Result<Json> outcome_of(Json reply) {
  // Examples: {"ok":true} without "result" gives null; {"ok":"true"} is not a boolean and falls to
  // the "error" lookup; {"ok":false} with no string "error" gives "Native action failed".
  if (reply.is_object()) {
    auto ok = reply.find("ok");
    if (ok != reply.end() && ok->is_boolean() && ok->get<bool>()) {
      auto result = reply.find("result");
      return result == reply.end() ? Json(nullptr) : std::move(*result);
    }
    auto error = reply.find("error");
    if (error != reply.end() && error->is_string()) return fail(error->get<std::string>());
  }
  return fail("Native action failed");
}

}  // namespace

Result<Json> run_bridge_request(fw::App& app, Json request) {
  auto resources = app.resource_folder();
  if (!resources.ok()) return resources.failure();
  // The helper is looked up as <resource folder>/binaries/<platform file name>; the request is
  // never started without it.
  const auto executable = resources.value() / "binaries" / platform::executable_file_name("quillory-selection");
  if (!platform::path_exists(executable)) return fail(kMissing);

  // The trailing line feed ends the one request line the bridge reads.
  const std::string line = to_compact_json(request) + '\n';

  // From here on, every path out ends the process and waits for it.
  auto started = platform::ChildProcess::start(executable);
  if (!started.ok()) return fail(kUnavailable);
  platform::ChildProcess child = std::move(started).value();

  if (!child.input.valid()) return fail("Native input unavailable");
  auto written = platform::write_all(child.input, line, kBridgeWriteLimit);
  if (!written.ok()) return written.failure();
  // False means the whole line was not taken within kBridgeWriteLimit, which is reported like a
  // silent target.
  if (!written.value()) return fail(kNoResponse);
  // Closing the write end lets the bridge see end of input after its single line.
  child.input.reset();

  if (!child.output.valid()) return fail("Native output unavailable");
  auto [sender, receiver] = platform::make_one_shot<Result<std::string>>();
  auto job = std::make_shared<ReaderJob>(ReaderJob{std::move(child.output), std::move(sender)});
  auto reader = platform::start_detached_thread(
      "bridge-reader", kReaderStack, [job] { read_bridge_reply(std::move(job->output), std::move(job->reply)); });
  // Dropping the local reference leaves the thread as the job's only owner, so the pipe and sender
  // live exactly as long as the reader needs them.
  job.reset();
  if (!reader.ok()) return fail("Native reply reader unavailable");

  auto message = receiver.receive_for(kBridgeReplyWait);
  // Ending the child also closes its end of the pipe, so a reader still blocked in read_some
  // returns and finishes.
  child.end();

  if (!message) return fail(kNoResponse);
  if (!message->ok()) return message->failure();
  return parse_bridge_reply(message->value());
}

void read_bridge_reply(platform::FileHandle output, BridgeReplySender reply) {
  std::string line;
  std::optional<std::string> read_error;
  {
    std::vector<char> buffer(kBridgeReadBuffer);
    while (line.size() < kBridgeReplyLimit) {
      // Each read asks for no more than the room left: with 30,000 bytes held, at most 2,000 are
      // requested.
      auto read = platform::read_some(output, buffer.data(), std::min(buffer.size(), kBridgeReplyLimit - line.size()));
      if (!read.ok()) {
        read_error = read.error();
        break;
      }
      // End of file without a line feed: whatever was read is sent, and an empty line then fails
      // as "Invalid native response".
      if (read.value() == 0) break;
      if (take_reply_bytes(line, std::string_view(buffer.data(), read.value()))) break;
    }
  }
  output.reset();
  std::move(reply).send(reply_message(std::move(line), read_error));
}

bool take_reply_bytes(std::string& line, std::string_view chunk) {
  // The min guards the subtraction; a line already at the limit leaves an empty chunk.
  chunk = chunk.substr(0, kBridgeReplyLimit - std::min(line.size(), kBridgeReplyLimit));
  const auto end = chunk.find('\n');
  line.append(chunk.substr(0, end == std::string_view::npos ? chunk.size() : end + 1));
  // Example: empty line and chunk "abc\ndef" appends "abc\n" and returns true; bytes after the
  // line feed are dropped.
  return end != std::string_view::npos || line.size() >= kBridgeReplyLimit;
}

Result<std::string> reply_message(std::string line, const std::optional<std::string>& read_error) {
  if (read_error) return fail(*read_error);
  // A line cut at the limit may end inside a multi-byte character and is refused here.
  if (!platform::is_valid_utf8(line)) return fail(platform::kInvalidUtf8);
  return line;
}

Result<Json> parse_bridge_reply(std::string_view line) {
  auto reply = parse_json(line);
  if (!reply) return fail("Invalid native response");
  return outcome_of(std::move(*reply));
}

}  // namespace quillory
