/*
 * Implements the bridge commands that use NativeState. capture_text stores the captured selection
 * with a fresh PKCE verifier as its token. apply_text sends that capture back with the replacement
 * and, after an apply, records the target's text for a later undo. clear_capture forgets both.
 * Each function reads state by copy under one lock and releases it before run_bridge_request.
 */
#include "commands/capture.h"

#include "base/utf8.h"
#include "commands/bridge_client.h"
#include "commands/credentials.h"
#include "commands/settings_fields.h"

namespace quillory {

Result<Json> capture_text(fw::App& app, NativeState& state, const std::string& kind) {
  const bool automatic = kind == "automatic";
  // Any kind other than the two names is refused before state is read.
  if (!automatic && kind != "manual") return fail("Unknown assistance mode");

  // Tested here and stored at the end, in separate lock sections.
  if (automatic && state.current_capture.with([](const auto& capture) { return capture.has_value(); })) {
    return fail("Review or dismiss the current suggestion first.");
  }

  Json settings = state.current_settings.copy();
  // The manual shortcut is refused while the settings say automatic.
  if (!automatic && automatic_mode(settings)) {
    return fail("Use Hybrid mode to enable the manual shortcut alongside automatic checks.");
  }
  if (automatic && !has_assistance_category(settings)) {
    return fail("Choose an assistance category before enabling automatic checks.");
  }

  auto captured =
      run_bridge_request(app, Json{{"command", "capture"}, {"kind", kind}, {"policy", std::move(settings)}});
  if (!captured.ok()) return captured.failure();
  Json capture = std::move(captured).value();
  // Only an object can carry the token; anything else is not a capture.
  if (!capture.is_null() && !capture.is_object()) return fail("Invalid native response");

  auto pair = pkce_generate();
  if (!pair.ok()) return pair.failure();
  if (capture.is_null()) capture = Json::object();
  // The token is the pair's verifier; its challenge is discarded. clear_capture later matches
  // against this string.
  capture["token"] = pair.value()["verifier"];

  state.current_capture.replace(capture);
  // A new capture makes the undo text of the previous one meaningless.
  state.expected_text.replace(std::nullopt);
  return capture;
}

Result<Json> apply_text(fw::App& app, NativeState& state, const std::string& replacement, bool undo) {
  // Counted in scalar values, not bytes: 400 four-byte characters pass.
  if (platform::count_scalar_values(replacement) > kMaxReplacementCharacters) return fail("Replacement too long");
  auto capture = state.current_capture.copy();
  if (!capture) return fail("Capture a selection first");

  // The capture is copied, so it stays current after the exchange.
  Json request = {{"capture", std::move(*capture)},
                  {"command", undo ? "undo" : "apply"},
                  {"kind", "manual"},
                  {"replacement", replacement}};
  state.current_settings.with([&request](const Json& settings) { request["policy"] = settings; });
  state.expected_text.with(
      [&request](const auto& expected) { request["expected"] = expected ? Json(*expected) : Json(nullptr); });

  auto result = run_bridge_request(app, std::move(request));
  // A failed exchange leaves the undo text as it was.
  if (!result.ok()) return result;

  if (!undo) {
    const Json& value = result.value();
    std::optional<std::string> after;
    if (value.is_object()) {
      if (auto it = value.find("after"); it != value.end() && it->is_string()) after = it->get<std::string>();
    }
    // A missing or non-string "after" clears the undo text; an undo never touches it.
    state.expected_text.replace(std::move(after));
  }
  return result;
}

void clear_capture(NativeState& state, const std::optional<std::string>& token) {
  state.current_capture.with([&](std::optional<Json>& capture) {
    if (token) {
      if (!capture) return;
      auto held = capture->find("token");
      // A token from a replaced capture leaves the newer capture alone.
      if (held == capture->end() || !held->is_string() || held->get<std::string>() != *token) return;
    }
    capture.reset();
    // The one nesting of the state's locks: the undo text inside the capture.
    state.expected_text.replace(std::nullopt);
  });
}

Result<Json> copy_text(fw::App& app, const std::string& text) {
  // The clipboard limit is in bytes, unlike the replacement's character limit.
  if (text.size() > kMaxClipboardBytes) return fail("Text too long");
  return run_bridge_request(app, Json{{"command", "clipboard"}, {"text", text}});
}

Result<Json> native_status(fw::App& app) { return run_bridge_request(app, Json{{"command", "status"}}); }

Result<Json> request_permission(fw::App& app) { return run_bridge_request(app, Json{{"command", "permission"}}); }

}  // namespace quillory
