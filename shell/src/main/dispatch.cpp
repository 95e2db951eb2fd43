/*
 * Maps each command name from the front end to a handler that decodes the call's arguments, runs
 * its body and answers the call. Handlers built with answered run and reply on the calling thread;
 * those built with on_runtime hand a job to app.spawn with copies of the call's name, arguments
 * and responder, and reply from there. with_arguments reports the first argument that failed to
 * decode, and as_json turns a body's result into the reply's JSON value. dispatch_command looks
 * the name up in a table built once and tells the caller whether any handler took the call.
 */
#include "main/dispatch.h"

#include <functional>
#include <map>
#include <optional>
#include <type_traits>

#include "main/arguments.h"
#include "main/assistant_window.h"
#include "main/capture.h"
#include "main/credentials.h"
#include "main/distribution.h"
#include "main/pkce.h"
#include "main/settings_file.h"
#include "main/shortcut_setting.h"
#include "store_windows/store_commands.h"

namespace quillory {
namespace {

// A body's outcome as the reply's value: nothing is null, everything else as it is.
template <class T>
Result<Json> as_json(Result<T> outcome) {
  // A failed outcome passes through unchanged as the failure of the JSON result.
  if (!outcome.ok()) return outcome.failure();
  // A std::monostate value carries nothing, so it answers as JSON null.
  if constexpr (std::is_same_v<T, std::monostate>) {
    return Json(nullptr);
  } else {
    return Json(std::move(outcome).value());
  }
}

fw::Reply to_reply(const Result<Json>& outcome) {
  // A success replies with the JSON value, a failure with its error.
  return outcome.ok() ? fw::Reply::success(outcome.value()) : fw::Reply::failure(outcome.error());
}

// Runs the body with the decoded arguments, or fails with the first failure in table order.
template <class Body, class... T>
Result<Json> with_arguments(Body&& body, Result<T>... decoded) {
  std::optional<Failure> first;
  ((first || decoded.ok() || (first = decoded.failure(), true)), ...);
  if (first) return *first;
  // Reached only when every argument decoded, so each value() here holds a value.
  return as_json(body(std::move(decoded).value()...));
}

using Handler = std::function<void(fw::App&, NativeState&, fw::Call&)>;
using Body = std::function<Result<Json>(fw::App&, NativeState&, const Arguments&)>;

// Runs to completion on the calling thread and answers.
Handler answered(Body body) {
  // The body is moved into the closure once; an Arguments view is built from the call's name and
  // args on each call.
  return [body = std::move(body)](fw::App& app, NativeState& state, fw::Call& call) {
    call.respond(to_reply(body(app, state, Arguments(call.name, call.args))));
  };
}

// Answered from the asynchronous runtime; such bodies touch no part of the state.
Handler on_runtime(Status (*body)(const Arguments&)) {
  return [body](fw::App& app, NativeState&, fw::Call& call) {
    // The job gets its own copies of the name, args and responder rather than referring to call,
    // and no App or state is passed to the body.
    auto started = app.spawn([body, name = call.name, args = call.args, respond = call.respond] {
      respond(to_reply(as_json(body(Arguments(name, args)))));
    });
    // A job that could not be started is answered here with that error, so the call still gets a
    // reply.
    if (!started.ok()) call.respond(fw::Reply::failure(started.error()));
  };
}

const std::map<std::string, Handler, std::less<>>& command_table() {
  // Built once, on first use; std::less<> lets find take any string-like key without building a
  // std::string.
  static const std::map<std::string, Handler, std::less<>> table = {
      {"capture_text", answered([](fw::App& app, NativeState& state, const Arguments& args) {
         return with_arguments([&](const std::string& kind) { return capture_text(app, state, kind); },
                               args.string("kind"));
       })},
      {"clear_capture", answered([](fw::App&, NativeState& state, const Arguments& args) {
         return with_arguments(
             [&](const std::optional<std::string>& token) -> Status {
               // clear_capture returns nothing, so the lambda declares Status and reports success
               // itself.
               clear_capture(state, token);
               return success();
             },
             args.optional_string("token"));
       })},
      {"apply_text", answered([](fw::App& app, NativeState& state, const Arguments& args) {
         // Arguments are checked in the order listed, so a bad replacement is reported before a
         // bad undo.
         return with_arguments(
             [&](const std::string& replacement, bool undo) { return apply_text(app, state, replacement, undo); },
             args.string("replacement"), args.boolean("undo"));
       })},
      {"copy_text", answered([](fw::App& app, NativeState&, const Arguments& args) {
         return with_arguments([&](const std::string& text) { return copy_text(app, text); }, args.string("text"));
       })},
      {"native_status", answered([](fw::App& app, NativeState&, const Arguments&) { return native_status(app); })},
      {"request_permission",
       answered([](fw::App& app, NativeState&, const Arguments&) { return request_permission(app); })},
      {"show_assistant", answered([](fw::App& app, NativeState& state, const Arguments&) {
         return as_json(place_and_show_assistant(app, state));
       })},
      {"hide_assistant",
       answered([](fw::App& app, NativeState&, const Arguments&) { return as_json(hide_assistant(app)); })},
      {"set_shortcut", answered([](fw::App& app, NativeState& state, const Arguments& args) {
         return with_arguments([&](const std::string& text) { return set_shortcut(app, state, text); },
                               args.string("shortcut"));
       })},
      {"settings_get", answered([](fw::App& app, NativeState&, const Arguments&) { return settings_get(app); })},
      {"settings_set", answered([](fw::App& app, NativeState& state, const Arguments& args) {
         return with_arguments([&](const Json& settings) { return settings_set(app, state, settings); },
                               args.value("settings"));
       })},
      {"credential_get",
       answered([](fw::App& app, NativeState& state, const Arguments&) { return credential_get(app, state); })},
      {"credential_set", answered([](fw::App& app, NativeState& state, const Arguments& args) {
         return with_arguments([&](const std::string& token) { return credential_set(app, state, token); },
                               args.string("token"));
       })},
      {"credential_clear", answered([](fw::App& app, NativeState& state, const Arguments& args) {
         return with_arguments(
             [&](const std::optional<std::string>& expected) { return credential_clear(app, state, expected); },
             args.optional_string("expected"));
       })},
      {"pkce_generate", answered([](fw::App&, NativeState&, const Arguments&) { return pkce_generate(); })},
      // The process ends and the program starts again: the call is answered only
      // when the new process cannot be started, and this one then keeps running.
      {"restart_app",
       [](fw::App& app, NativeState&, fw::Call& call) {
         if (auto restarted = app.restart(); !restarted.ok()) call.respond(fw::Reply::failure(restarted.error()));
       }},
      {"distribution_info",
       answered([](fw::App&, NativeState&, const Arguments&) -> Result<Json> { return distribution_info(); })},
      {"store_startup", on_runtime(store_startup)},
      {"store_notification", on_runtime(store_notification)},
  };
  return table;
}

}  // namespace

bool dispatch_command(fw::App& app, NativeState& state, fw::Call& call) {
  const auto& table = command_table();
  auto found = table.find(call.name);
  // An unknown name leaves the call unanswered here; returning false lets the caller deal with it.
  if (found == table.end()) return false;
  found->second(app, state, call);
  return true;
}

}  // namespace quillory
