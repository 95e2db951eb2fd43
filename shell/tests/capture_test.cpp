#include "commands/capture.h"

#include <gtest/gtest.h>

#include <future>

#include "bridge_fixture.h"
#include "fake_app.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::StandInBridge;

// Characters 4 to 9 of the text are "quick", so replacing them with "slow" gives "The slow brown
// fox".
const Json kField = {
    {"text", "The quick brown fox"}, {"start", 4}, {"end", 9}, {"app", "editor"}, {"token", "from-bridge"}};

// True only for exactly 43 ASCII letters, digits, '-' or '_', the shape each fresh capture token
// must have; the cast to unsigned char keeps std::isalnum defined for bytes above 127.
bool is_token(const Json& token) {
  if (!token.is_string() || token.get<std::string>().size() != 43) return false;
  for (char c : token.get<std::string>()) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  }
  return true;
}

class Capture : public ::testing::Test {
 protected:
  // A hybrid policy with one category lets both manual and automatic captures through unless a
  // test changes it.
  void SetUp() override {
    bridge.script({{"field", kField}});
    state.current_settings.replace(Json{{"mode", "hybrid"}, {"categories", {"tone"}}});
  }
  // A capture from the field, as a manual capture leaves it.
  Json capture() {
    auto captured = capture_text(app, state, "manual");
    EXPECT_TRUE(captured.ok()) << captured.error();
    // On failure an empty Json comes back after the error is reported, so the test runs on to its
    // own checks.
    return captured.ok() ? captured.value() : Json();
  }
  std::string field_text() { return bridge.scenario()["field"]["text"]; }

  FakeApp app;
  StandInBridge bridge{app};
  NativeState state;
};

// The request is one compact JSON line whose policy comes from current_settings. The stored
// capture equals the returned one, which carries a fresh token in place of the bridge's, and the
// earlier undo text is dropped. A second capture gets another token.
TEST_F(Capture, KeepsTheBridgeCaptureWithAFreshTokenAndForgetsTheUndoText) {
  state.expected_text.replace("an earlier apply");
  const Json first = capture();

  EXPECT_EQ(
      bridge.runs().back()["request"],
      "{\"command\":\"capture\",\"kind\":\"manual\",\"policy\":{\"categories\":[\"tone\"],\"mode\":\"hybrid\"}}\n");
  EXPECT_EQ(first["passage"], "The quick brown fox");
  EXPECT_EQ(first["app"], "editor");
  EXPECT_EQ(first["start"], 4);
  EXPECT_TRUE(is_token(first["token"])) << first["token"];
  EXPECT_EQ(state.current_capture.copy(), first);
  EXPECT_EQ(state.expected_text.copy(), std::nullopt);

  EXPECT_NE(capture()["token"], first["token"]);
}

struct ModeCase {
  const char* name;
  const char* kind;
  Json settings;
  const char* refusal;  // nullptr: the capture goes ahead
};

// Lets GoogleTest print a parameter by its name.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class CaptureModes : public Capture, public ::testing::WithParamInterface<ModeCase> {};

// A refused capture never reaches the bridge and stores nothing; an allowed one passes its kind on
// unchanged.
TEST_P(CaptureModes, AreCheckedBeforeTheBridgeIsAsked) {
  const ModeCase& c = GetParam();
  state.current_settings.replace(c.settings);
  auto outcome = capture_text(app, state, c.kind);
  if (!c.refusal) {
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(bridge.last_request()["kind"], c.kind);
    return;
  }
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), c.refusal);
  EXPECT_TRUE(bridge.runs().empty());
  EXPECT_EQ(state.current_capture.copy(), std::nullopt);
}

constexpr const char* kUnknown = "Unknown assistance mode";
constexpr const char* kHybrid = "Use Hybrid mode to enable the manual shortcut alongside automatic checks.";
constexpr const char* kCategory = "Choose an assistance category before enabling automatic checks.";

// Kinds match exactly. Manual is refused for mode "automatic" but not for an empty, manual, hybrid
// or non-string mode. Automatic needs categories to be a non-empty array, whatever that array
// holds; a missing key, an empty array or a plain string is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureModes,
    ::testing::Values(ModeCase{"KindInOtherCase", "Manual", Json::object(), kUnknown},
                      ModeCase{"KindEmpty", "", Json::object(), kUnknown},
                      ModeCase{"ManualWithEmptySettings", "manual", Json::object(), nullptr},
                      ModeCase{"ManualInManualMode", "manual", {{"mode", "manual"}}, nullptr},
                      ModeCase{"ManualInHybridMode", "manual", {{"mode", "hybrid"}}, nullptr},
                      ModeCase{"ManualInAutomaticMode", "manual", {{"mode", "automatic"}}, kHybrid},
                      ModeCase{"ManualWithModeNotAText", "manual", {{"mode", {"automatic"}}}, nullptr},
                      ModeCase{"AutomaticWithEmptySettings", "automatic", Json::object(), kCategory},
                      ModeCase{"AutomaticWithNoCategory", "automatic", {{"categories", Json::array()}}, kCategory},
                      ModeCase{"AutomaticWithCategoriesAsText", "automatic", {{"categories", "tone"}}, kCategory},
                      ModeCase{"AutomaticWithAnyOneCategory", "automatic", {{"categories", {nullptr}}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// While a capture is held, an automatic capture is refused without a bridge run. A manual one
// replaces it with a fresh token and drops the undo text the apply set.
TEST_F(Capture, AutomaticIsRefusedWhileOneIsHeldAndManualReplacesIt) {
  const Json held = capture();
  ASSERT_TRUE(apply_text(app, state, "slow", false).ok());
  const auto runs = bridge.runs().size();

  auto automatic = capture_text(app, state, "automatic");
  ASSERT_FALSE(automatic.ok());
  EXPECT_EQ(automatic.error(), "Review or dismiss the current suggestion first.");
  EXPECT_EQ(bridge.runs().size(), runs);
  EXPECT_EQ(state.current_capture.copy(), held);

  const Json replaced = capture();
  EXPECT_NE(replaced["token"], held["token"]);
  EXPECT_EQ(state.current_capture.copy(), replaced);
  EXPECT_EQ(state.expected_text.copy(), std::nullopt);
}

// A null result leaves a capture whose only key is the fresh token.
TEST_F(Capture, ANullCaptureIsTheTokenAlone) {
  bridge.script({{"reply", "{\"ok\":true,\"result\":null}\n"}});
  const Json captured = capture();
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_TRUE(is_token(captured["token"]));
  EXPECT_EQ(state.current_capture.copy(), captured);
}

// A failing reply passes on the bridge's text; a string, array or false result is invalid. Neither
// the held capture nor the undo text changes.
TEST_F(Capture, AFailureOrAResultThatIsNoCaptureChangesNothing) {
  const Json held = capture();
  state.expected_text.replace("after");
  const std::pair<const char*, const char*> cases[] = {
      {"{\"ok\":false,\"error\":\"Nothing is selected.\"}\n", "Nothing is selected."},
      {"{\"ok\":true,\"result\":\"text\"}\n", "Invalid native response"},
      {"{\"ok\":true,\"result\":[1]}\n", "Invalid native response"},
      {"{\"ok\":true,\"result\":false}\n", "Invalid native response"},
  };
  for (const auto& [reply, message] : cases) {
    bridge.script({{"reply", reply}});
    auto outcome = capture_text(app, state, "manual");
    ASSERT_FALSE(outcome.ok()) << reply;
    EXPECT_EQ(outcome.error(), message);
    EXPECT_EQ(state.current_capture.copy(), held);
    EXPECT_EQ(state.expected_text.copy(), "after");
  }
}

// Apply sends expected null, since the capture dropped the undo text, and stores the returned
// "after". Undo resends the request as "undo", with that text as expected and an empty
// replacement. It restores the field but keeps both the undo text and the capture, so the next
// apply again sends "The slow brown fox".
TEST_F(Capture, ApplyThenUndoCarriesTheAppliedTextAsExpected) {
  const Json held = capture();

  auto applied = apply_text(app, state, "slow", false);
  ASSERT_TRUE(applied.ok()) << applied.error();
  const Json apply = bridge.last_request();
  EXPECT_EQ(apply, (Json{{"capture", held},
                         {"command", "apply"},
                         {"expected", nullptr},
                         {"kind", "manual"},
                         {"policy", state.current_settings.copy()},
                         {"replacement", "slow"}}));
  EXPECT_EQ(applied.value(), (Json{{"after", "The slow brown fox"}}));
  EXPECT_EQ(field_text(), "The slow brown fox");
  EXPECT_EQ(state.expected_text.copy(), "The slow brown fox");

  auto undone = apply_text(app, state, "", true);
  ASSERT_TRUE(undone.ok()) << undone.error();
  Json undo = apply;
  undo["command"] = "undo";
  undo["expected"] = "The slow brown fox";
  undo["replacement"] = "";
  EXPECT_EQ(bridge.last_request(), undo);
  EXPECT_EQ(field_text(), "The quick brown fox");
  EXPECT_EQ(state.expected_text.copy(), "The slow brown fox");
  EXPECT_EQ(state.current_capture.copy(), held);

  ASSERT_TRUE(apply_text(app, state, "swift", false).ok());
  EXPECT_EQ(bridge.last_request()["expected"], "The slow brown fox");
}

TEST_F(Capture, AnApplyWithoutATextAfterForgetsTheUndoText) {
  capture();
  // None of these results holds a string "after", so each apply clears the undo text and the undo
  // then sends expected null.
  for (const char* result : {"{\"done\":true}", "{\"after\":5}", "\"The slow brown fox\"", "null"}) {
    state.expected_text.replace("earlier");
    bridge.script({{"reply", std::string("{\"ok\":true,\"result\":") + result + "}\n"}});
    ASSERT_TRUE(apply_text(app, state, "slow", false).ok());
    EXPECT_EQ(state.expected_text.copy(), std::nullopt) << result;
  }
  ASSERT_TRUE(apply_text(app, state, "", true).ok());
  EXPECT_EQ(bridge.last_request()["expected"], nullptr);
}

TEST_F(Capture, AFailedApplyOrUndoChangesNothing) {
  const Json held = capture();
  ASSERT_TRUE(apply_text(app, state, "slow", false).ok());
  bridge.script({{"reply", "{\"ok\":false,\"error\":\"The text changed.\"}\n"}});
  // Both an apply and an undo fail here and leave the first apply's undo text and the capture in
  // place.
  for (bool undo : {false, true}) {
    auto outcome = apply_text(app, state, "swift", undo);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), "The text changed.");
    EXPECT_EQ(state.expected_text.copy(), "The slow brown fox");
    EXPECT_EQ(state.current_capture.copy(), held);
  }
}

TEST_F(Capture, ApplyNeedsACaptureAndAtMost400Characters) {
  auto none = apply_text(app, state, "slow", false);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "Capture a selection first");
  EXPECT_TRUE(bridge.runs().empty());

  capture();
  std::string faces;
  // 400 of these make 1600 bytes yet pass, so the limit counts characters; 401 single-byte
  // characters are refused before the bridge runs.
  for (int i = 0; i < 400; ++i) faces += "\xF0\x9F\x98\x80";  // U+1F600, four bytes each
  ASSERT_TRUE(apply_text(app, state, faces, false).ok());
  EXPECT_EQ(bridge.last_request()["replacement"], faces);

  const auto runs = bridge.runs().size();
  auto too_long = apply_text(app, state, std::string(401, 'a'), false);
  ASSERT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.error(), "Replacement too long");
  EXPECT_EQ(bridge.runs().size(), runs);
}

TEST_F(Capture, ClearingComparesTheTokenByteForByte) {
  struct Case {
    const char* name;
    bool held;
    std::optional<std::string> token;  // "held" stands for the held capture's token
    bool clears;
  };
  // With no token both slots clear, even when nothing is held. A token clears only on an exact
  // match with the held token, and with nothing held it clears nothing.
  const Case cases[] = {
      {"TheHeldToken", true, "held", true},     {"NoToken", true, std::nullopt, true},
      {"AnotherToken", true, "another", false}, {"TheHeldTokenInOtherCase", true, "HELD", false},
      {"NothingHeld", false, "held", false},    {"NothingHeldNoToken", false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    std::optional<Json> held;
    if (c.held) held = Json{{"passage", "x"}, {"token", "held"}};
    state.current_capture.replace(held);
    state.expected_text.replace("after");

    clear_capture(state, c.token);

    EXPECT_EQ(state.current_capture.copy(), c.clears ? std::nullopt : held) << c.name;
    EXPECT_EQ(state.expected_text.copy(), c.clears ? std::nullopt : std::optional<std::string>("after")) << c.name;
  }
}

// The copy limit counts bytes: 8000 ASCII characters or 2000 four-byte characters fit, and one
// byte more is refused before the bridge runs.
TEST_F(Capture, CopyTakesAtMost8000BytesOfUtf8) {
  std::string four_byte;
  for (int i = 0; i < 2000; ++i) four_byte += "\xF0\x9F\x98\x80";
  for (const std::string& text : {std::string(8000, 'a'), four_byte, std::string()}) {
    auto copied = copy_text(app, text);
    ASSERT_TRUE(copied.ok()) << copied.error();
    EXPECT_EQ(bridge.scenario()["clipboard"], text);
  }
  const auto runs = bridge.runs().size();
  for (const std::string& text : {std::string(8001, 'a'), four_byte + "a"}) {
    auto too_long = copy_text(app, text);
    ASSERT_FALSE(too_long.ok());
    EXPECT_EQ(too_long.error(), "Text too long");
  }
  EXPECT_EQ(bridge.runs().size(), runs);
}

// Each command sends just its name as one JSON line.
TEST_F(Capture, StatusAndPermissionSendTheirCommandAlone) {
  using Body = Result<Json> (*)(fw::App&);
  const std::pair<Body, const char*> cases[] = {{native_status, "{\"command\":\"status\"}\n"},
                                                {request_permission, "{\"command\":\"permission\"}\n"}};
  for (auto [body, line] : cases) {
    auto answer = body(app);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), (Json{{"granted", true}}));
    EXPECT_EQ(bridge.runs().back()["request"], line);
  }
}

// The two-second delay keeps each exchange in flight. Had any of the reads after 300 ms waited on
// a lock held through the exchange, the future would already be ready and wait_for would not time
// out.
TEST_F(Capture, NoStateLockIsHeldWhileTheBridgeWorks) {
  capture();
  Json slow = bridge.scenario();
  slow["delayMs"] = 2000;
  bridge.script(slow);
  for (bool applying : {false, true}) {
    auto exchange = std::async(std::launch::async, [&] {
      return applying ? apply_text(app, state, "slow", false) : capture_text(app, state, "manual");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    state.current_settings.copy();
    state.current_capture.copy();
    state.expected_text.copy();
    EXPECT_EQ(exchange.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "a lock waited for the exchange";
    EXPECT_TRUE(exchange.get().ok());
  }
}

}  // namespace
}  // namespace quillory
