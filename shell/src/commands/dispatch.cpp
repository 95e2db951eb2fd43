#include "commands/dispatch.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "commands/arguments.h"
#include "commands/assistant_window.h"
#include "commands/capture.h"
#include "commands/credentials.h"
#include "commands/distribution.h"
#include "commands/pkce.h"
#include "commands/restart.h"
#include "commands/settings_file.h"
#include "commands/shortcut_setting.h"
#include "commands/store_windows/store_commands.h"

namespace quillory {
namespace {

// A body's outcome as the reply's value: nothing is null, everything else as it is.
template <class T>
Result<Json> as_json(Result<T> outcome) {
  if (!outcome.ok()) return outcome.failure();
  if constexpr (std::is_same_v<T, std::monostate>) {
    return Json(nullptr);
  } else {
    return Json(std::move(outcome).value());
  }
}

fw::Reply to_reply(const Result<Json>& outcome) {
  return outcome.ok() ? fw::Reply::success(outcome.value()) : fw::Reply::failure(outcome.error());
}

// Runs the body with the decoded arguments, or fails with the first failure in table order.
template <class Body, class... T>
Result<Json> with_arguments(Body&& body, Result<T>... decoded) {
  std::optional<Failure> first;
  ((first || decoded.ok() || (first = decoded.failure(), true)), ...);
  if (first) return *first;
  return as_json(body(std::move(decoded).value()...));
}

// One argument key as the table declares it, with the kind it decodes as.
template <class T>
struct Key {
  std::string_view name;
  Result<T> (Arguments::*decode)(std::string_view) const;
};

Key<std::string> string_key(std::string_view name) { return {name, &Arguments::string}; }
Key<bool> boolean_key(std::string_view name) { return {name, &Arguments::boolean}; }
Key<std::optional<std::string>> optional_string_key(std::string_view name) {
  return {name, &Arguments::optional_string};
}
Key<std::optional<bool>> optional_boolean_key(std::string_view name) { return {name, &Arguments::optional_boolean}; }
Key<Json> value_key(std::string_view name) { return {name, &Arguments::value}; }

// A command's keys in decoding order.
template <class... T>
std::tuple<Key<T>...> keys(Key<T>... declared) {
  return {declared...};
}

// Decodes the declared keys and runs the body with their values. The body gets the
// values alone, never the call's arguments: it cannot read a key left undeclared.
template <class Body, class... T>
Result<Json> decode_and_run(const std::tuple<Key<T>...>& declared, const Arguments& args, const Body& body) {
  return std::apply([&](const Key<T>&... key) { return with_arguments(body, (args.*key.decode)(key.name)...); },
                    declared);
}

using Handler = std::function<void(fw::App&, NativeState&, fw::Call&)>;

struct Command {
  std::vector<std::string_view> keys;  // in decoding order
  Handler run;
};

// The keys as the table's data, for the file the build writes.
template <class... T>
std::vector<std::string_view> names(const std::tuple<Key<T>...>& declared) {
  return std::apply([](const Key<T>&... key) { return std::vector<std::string_view>{key.name...}; }, declared);
}

// Runs the body, given the application, the state and the decoded values, on the calling thread.
template <class Body, class... T>
Result<Json> run_here(const std::tuple<Key<T>...>& declared, const Body& body, fw::App& app, NativeState& state,
                      const fw::Call& call) {
  return decode_and_run(declared, Arguments(call.name, call.args),
                        [&](const T&... value) { return body(app, state, value...); });
}

// Runs to completion on the calling thread and answers.
template <class Body, class... T>
Command answered(std::tuple<Key<T>...> declared, Body body) {
  return {names(declared), [declared, body](fw::App& app, NativeState& state, fw::Call& call) {
            call.respond(to_reply(run_here(declared, body, app, state, call)));
          }};
}

// Answered only when the body fails.
template <class Body, class... T>
Command answered_on_failure(std::tuple<Key<T>...> declared, Body body) {
  return {names(declared), [declared, body](fw::App& app, NativeState& state, fw::Call& call) {
            if (auto outcome = run_here(declared, body, app, state, call); !outcome.ok()) {
              call.respond(to_reply(outcome));
            }
          }};
}

// Decoded and answered on the asynchronous runtime; such bodies get no application and no state.
template <class Body, class... T>
Command on_runtime(std::tuple<Key<T>...> declared, Body body) {
  return {names(declared), [declared, body](fw::App& app, NativeState&, fw::Call& call) {
            auto started = app.spawn([declared, body, name = call.name, args = call.args, respond = call.respond] {
              respond(to_reply(decode_and_run(declared, Arguments(name, args), body)));
            });
            if (!started.ok()) call.respond(fw::Reply::failure(started.error()));
          }};
}

using CommandTable = std::map<std::string, Command, std::less<>>;

const CommandTable& command_table() {
  static const CommandTable table = {
      {"capture_text",
       answered(keys(string_key("kind")), [](fw::App& app, NativeState& state,
                                             const std::string& kind) { return capture_text(app, state, kind); })},
      {"clear_capture", answered(keys(optional_string_key("token")),
                                 [](fw::App&, NativeState& state, const std::optional<std::string>& token) -> Status {
                                   clear_capture(state, token);
                                   return success();
                                 })},
      {"apply_text", answered(keys(string_key("replacement"), boolean_key("undo")),
                              [](fw::App& app, NativeState& state, const std::string& replacement, bool undo) {
                                return apply_text(app, state, replacement, undo);
                              })},
      {"copy_text", answered(keys(string_key("text")),
                             [](fw::App& app, NativeState&, const std::string& text) { return copy_text(app, text); })},
      {"native_status", answered(keys(), [](fw::App& app, NativeState&) { return native_status(app); })},
      {"request_permission", answered(keys(), [](fw::App& app, NativeState&) { return request_permission(app); })},
      {"show_assistant",
       answered(keys(), [](fw::App& app, NativeState& state) { return place_and_show_assistant(app, state); })},
      {"hide_assistant", answered(keys(), [](fw::App& app, NativeState&) { return hide_assistant(app); })},
      {"set_shortcut",
       answered(keys(string_key("shortcut")), [](fw::App& app, NativeState& state,
                                                 const std::string& text) { return set_shortcut(app, state, text); })},
      {"settings_get", answered(keys(), [](fw::App& app, NativeState&) { return settings_get(app); })},
      {"settings_set",
       answered(keys(value_key("settings")), [](fw::App& app, NativeState& state,
                                                const Json& settings) { return settings_set(app, state, settings); })},
      {"credential_get", answered(keys(), [](fw::App& app, NativeState& state) { return credential_get(app, state); })},
      {"credential_set",
       answered(keys(string_key("token")), [](fw::App& app, NativeState& state,
                                              const std::string& token) { return credential_set(app, state, token); })},
      {"credential_clear", answered(keys(optional_string_key("expected")),
                                    [](fw::App& app, NativeState& state, const std::optional<std::string>& expected) {
                                      return credential_clear(app, state, expected);
                                    })},
      {"pkce_generate", answered(keys(), [](fw::App&, NativeState&) { return pkce_generate(); })},
      // The process ends and the program starts again: the call is answered only
      // when the new process cannot be started, and this one then keeps running.
      {"restart_app", answered_on_failure(keys(), restart_app)},
      {"distribution_info",
       answered(keys(), [](fw::App&, NativeState&) -> Result<Json> { return distribution_info(); })},
      {"store_startup", on_runtime(keys(optional_boolean_key("enabled")), store_startup)},
      {"store_notification", on_runtime(keys(boolean_key("show"), boolean_key("enabledMessage")), store_notification)},
  };
  return table;
}

}  // namespace

bool dispatch_command(fw::App& app, NativeState& state, fw::Call& call) {
  const auto& table = command_table();
  auto found = table.find(call.name);
  if (found == table.end()) return false;
  found->second.run(app, state, call);
  return true;
}

std::map<std::string, std::vector<std::string>> command_argument_keys() {
  std::map<std::string, std::vector<std::string>> declared;
  for (const auto& [name, command] : command_table()) {
    declared[name] = std::vector<std::string>(command.keys.begin(), command.keys.end());
  }
  return declared;
}

}  // namespace quillory
