/*
 * Tests run_bridge_request against a scripted test bridge whose scenario sets how it replies and
 * whether it reads its input, stays, floods or waits. Each parameterised case checks the exact
 * result or message and that the one process started is gone afterwards; other tests check the
 * request line written, the failures before any process starts, and that many exchanges leave the
 * handle, thread and child counts as they were.
 */
#include "commands/bridge_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bridge_fixture.h"
#include "fake_app.h"
#include "system_probe.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::StandInBridge;

// The failure texts that the cases expect word for word.
constexpr const char* kNoResponse = "The target application did not respond. No further access was attempted.";
constexpr const char* kInvalid = "Invalid native response";
constexpr const char* kFailed = "Native action failed";
constexpr const char* kBadUtf8 = "stream did not contain valid UTF-8";

// A reply line of exactly `bytes` bytes: {"ok":true,"result":"aaa…"}
std::string reply_of_size(std::size_t bytes) {
  // The head is 21 bytes and the tail 2, so the a's fill bytes minus 23: reply_of_size(32000)
  // holds 31977 of them.
  const std::string head = R"({"ok":true,"result":")", tail = R"("})";
  return head + std::string(bytes - head.size() - tail.size(), 'a') + tail;
}

struct BridgeCase {
  const char* name;
  Json scenario;
  std::optional<Json> result;  // success with this value, else the failure below
  std::string message;
  std::size_t request_bytes = 0;  // a "clipboard" request this big, else "status"
};

// Lets googletest print a case by its name.
void PrintTo(const BridgeCase& c, std::ostream* os) { *os << c.name; }

BridgeCase replies(const char* name, std::string reply, Json result) {
  return {name, {{"reply", std::move(reply)}}, std::move(result), ""};
}
BridgeCase fails(const char* name, Json scenario, std::string message, std::size_t request_bytes = 0) {
  return {name, std::move(scenario), std::nullopt, std::move(message), request_bytes};
}
BridgeCase reply_fails(const char* name, std::string reply, std::string message) {
  return fails(name, Json{{"reply", std::move(reply)}}, std::move(message));
}

class BridgeExchange : public ::testing::TestWithParam<BridgeCase> {};

TEST_P(BridgeExchange, GivesTheResultOrTheExactMessageAndEndsTheProcess) {
  const BridgeCase& c = GetParam();
  FakeApp app;
  StandInBridge bridge(app);
  bridge.script(c.scenario);
  // A clipboard request carries request_bytes copies of x in its text; 1 MiB requests are used
  // below to test bridges that never read their input.
  Json request = c.request_bytes ? Json{{"command", "clipboard"}, {"text", std::string(c.request_bytes, 'x')}}
                                 : Json{{"command", "status"}};

  auto outcome = run_bridge_request(app, std::move(request));

  if (c.result) {
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome.value(), *c.result);
  } else {
    ASSERT_FALSE(outcome.ok()) << outcome.value();
    EXPECT_EQ(outcome.error(), c.message);
  }
  // runs() holds one entry per process started, with its pid, so exactly one start is expected.
  auto runs = bridge.runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(testing::process_gone(runs[0]["pid"])) << "the bridge process was left behind";
}

// The reply line is cut at 32000 bytes: a reply of exactly that size succeeds and the rest is
// ignored, one byte more is invalid, and 31999 a's followed by the two-byte é cut the character in
// half, which gives the UTF-8 text. Only the first line counts, so later lines, and endless
// repeats of a good line, still succeed. ok must be the boolean true; otherwise a string error,
// even empty, is passed on, and anything else gives kFailed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeExchange,
    ::testing::Values(
        replies("ResultPassesUnchanged", "{\"ok\":true,\"result\":{\"b\":[1,\"\xC3\xA9\"],\"a\":null}}\n",
                Json{{"a", nullptr}, {"b", {1, "\xC3\xA9"}}}),
        replies("NoResultIsNull", "{\"ok\":true}\n", nullptr),
        replies("NoLineFeedBeforeTheEnd", "{\"ok\":true,\"result\":1}", 1),
        replies("CarriageReturnBeforeTheLineFeed", "{\"ok\":true,\"result\":1}\r\n", 1),
        replies("WhiteSpaceAround", " \t{\"ok\":true,\"result\":1} \n", 1),
        replies("LaterLinesIgnored", "{\"ok\":true,\"result\":1}\nnot json\n", 1),
        replies("LimitEndsTheLine", reply_of_size(32000) + "and more\n", std::string(32000 - 23, 'a')),
        reply_fails("OkIsTheNumberOne", "{\"ok\":1,\"result\":1}\n", kFailed),
        reply_fails("OkIsTheStringTrue", "{\"ok\":\"true\"}\n", kFailed),
        reply_fails("OkMissing", "{\"result\":1,\"error\":\"No selection\"}\n", "No selection"),
        reply_fails("OkFalseWithErrorText", "{\"ok\":false,\"error\":\"No selection\"}\n", "No selection"),
        reply_fails("ErrorIsTheEmptyText", "{\"ok\":false,\"error\":\"\"}\n", ""),
        reply_fails("ErrorIsNotAText", "{\"ok\":false,\"error\":5}\n", kFailed),
        reply_fails("ErrorIsNull", "{\"ok\":false,\"error\":null}\n", kFailed),
        reply_fails("ReplyIsAnArray", "[{\"ok\":true}]\n", kFailed), reply_fails("ReplyIsAString", "\"ok\"\n", kFailed),
        reply_fails("TwoValuesOnTheLine", "{\"ok\":true} {\"ok\":true}\n", kInvalid),
        reply_fails("NothingPrinted", "", kInvalid), reply_fails("OnlyALineFeed", "\n", kInvalid),
        reply_fails("OverTheLimit", reply_of_size(32001) + "\n", kInvalid),
        reply_fails("LimitCutsACharacter", std::string(31999, 'a') + "\xC3\xA9\n", kBadUtf8),
        reply_fails("NestedTooDeep", std::string(1000, '[') + std::string(1000, ']') + "\n", kInvalid),
        BridgeCase{"StaysAfterAnswering", {{"reply", "{\"ok\":true,\"result\":2}\n"}, {"stay", true}}, 2, ""},
        fails("AnswersAfterFiveSeconds", Json{{"reply", "{\"ok\":true}\n"}, {"delayMs", 5000}}, kNoResponse),
        // It lingers so the small request surely lands in the pipe before it exits.
        fails("ExitsBeforeReadingASmallRequest", Json{{"readInput", false}, {"delayMs", 300}}, kInvalid),
        fails("ExitsBeforeReadingALargeRequest", Json{{"readInput", false}}, testing::system_texts().write_to_gone_pipe,
              1 << 20),
        fails("NeverReadsALargeRequest", Json{{"readInput", false}, {"stay", true}}, kNoResponse, 1 << 20),
        // Bridges that hang, flood or die at each step of the exchange.
        fails("HangsBeforeReading", Json{{"readInput", false}, {"stay", true}}, kNoResponse),
        fails("HangsAfterReading", Json{{"reply", ""}, {"stay", true}}, kNoResponse),
        fails("HangsMidReply", Json{{"reply", "{\"ok\":tr"}, {"stay", true}}, kNoResponse),
        fails("DiesMidReply", Json{{"reply", "{\"ok\":tr"}}, kInvalid),
        fails("FloodsWithoutReading", Json{{"readInput", false}, {"flood", "x"}}, kInvalid),
        fails("FloodsWithoutALineFeed", Json{{"flood", "{\"ok\":true,\"result\":\"a"}}, kInvalid),
        BridgeCase{"FloodsWithEndlessLines", {{"flood", "{\"ok\":true,\"result\":3}\n"}}, 3, ""},
        fails("FloodsAfterAHalfLine", Json{{"reply", "{\"ok\":"}, {"flood", "1"}}, kInvalid)),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeClient, WritesOneCompactSortedLineAndClosesTheInput) {
  FakeApp app;
  StandInBridge bridge(app);
  const Json request = {
      {"text", "two\nlines \"\xC3\xA9\" \x01 /"}, {"command", "clipboard"}, {"Z", {{"y", 1}, {"x", 2}}}};
  ASSERT_TRUE(run_bridge_request(app, request).ok());
  EXPECT_EQ(
      bridge.runs().at(0)["request"],
      "{\"Z\":{\"x\":2,\"y\":1},\"command\":\"clipboard\",\"text\":\"two\\nlines \\\"\xC3\xA9\\\" \\u0001 /\"}\n");
}

// With no bridge set up in the resource folder, nothing is started, so no child process exists
// afterwards.
TEST(BridgeClient, NoExecutableStartsNothing) {
  FakeApp app;
  auto outcome = run_bridge_request(app, Json{{"command", "status"}});
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "The packaged native text bridge is missing. Reinstall the application.");
  EXPECT_TRUE(testing::no_child_processes());
}

TEST(BridgeClient, SomethingThatCannotRunIsUnavailable) {
  const auto bridge_path = [](FakeApp& app) {
    return app.resource_folder().value() / "binaries" / platform::executable_file_name("quillory-selection");
  };
  FakeApp with_folder;
  // The bridge path itself becomes a folder here, and a text file in the other application.
  std::filesystem::create_directories(bridge_path(with_folder));
  FakeApp with_text_file;
  testing::write_file(bridge_path(with_text_file), "not a program");
  for (FakeApp* app : {&with_folder, &with_text_file}) {
    auto outcome = run_bridge_request(*app, Json{{"command", "status"}});
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), "Native text bridge is unavailable. Build the platform helper first.");
  }
}

TEST(BridgeClient, AnUnknownResourceFolderFailsWithItsText) {
  FakeApp app;
  // The resource folder's own error text is passed on unchanged.
  app.resource_folder_result = fail("No resource folder");
  auto outcome = run_bridge_request(app, Json{{"command", "status"}});
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "No resource folder");
}

TEST(BridgeClient, ManyExchangesLeaveNoHandleThreadOrProcess) {
  FakeApp app;
  StandInBridge bridge(app);
  const std::size_t handles = testing::open_handle_count(), threads = testing::thread_count();

  // Instant answers, and bridges that answer and then have to be ended.
  const Json scenarios[] = {Json::object(), Json{{"reply", "{\"ok\":true}\n"}, {"stay", true}}};
  // Scenarios switch every quarter of the run: with 40 exchanges, quarter is 10, so exchanges 0 to
  // 9 and 20 to 29 get the instant reply and 10 to 19 and 30 to 39 the bridge that stays.
  const int exchanges = testing::leak_test_exchanges(), quarter = exchanges / 4;
  for (int i = 0; i < exchanges; ++i) {
    if (i % quarter == 0) bridge.script(scenarios[(i / quarter) % 2]);
    ASSERT_TRUE(run_bridge_request(app, Json{{"command", "status"}}).ok()) << i;
  }

  // Reader threads end by themselves, shortly after their process.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Polls for up to five seconds until both counts are back where they started.
  while ((testing::thread_count() != threads || testing::open_handle_count() != handles) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(testing::thread_count(), threads);
  EXPECT_EQ(testing::open_handle_count(), handles);
  EXPECT_TRUE(testing::no_child_processes());
}

}  // namespace
}  // namespace quillory
