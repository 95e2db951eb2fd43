#pragma once
// The account's access token in the system's credential store, and the PKCE
// pairs of the pairing flow. The token is never logged, shown or put in a file.
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "commands/native_state.h"
#include "commands/pkce.h"
#include "framework/app.h"
#include "platform/credential_store.h"

namespace quillory {

// The program's entry: the application identifier as the service, user "account".
Result<platform::CredentialEntry> credential_entry(fw::App& app);

// The stored token (a string), or null when none is stored.
Result<Json> credential_get(fw::App& app, NativeState& state);

// Stores a token of the form "qx_native_" and 64 hexadecimal digits.
Status credential_set(fw::App& app, NativeState& state, const std::string& token);

// Without `expected`: deletes whatever is stored (true). With it: deletes only
// that token (true), else false and nothing changes.
Result<bool> credential_clear(fw::App& app, NativeState& state, const std::optional<std::string>& expected);

}  // namespace quillory
