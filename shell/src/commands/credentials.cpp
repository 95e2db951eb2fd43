/*
 * Keeps one token per application in the system credential store under credential_entry. Every
 * read or change holds state.credential_lock, so credential commands run one at a time.
 * credential_set checks the token's form before taking the lock.
 */
#include "commands/credentials.h"

#include <mutex>
#include <string_view>

namespace quillory {
namespace {

constexpr std::string_view kTokenPrefix = "qx_native_";
// 10 prefix characters plus 64 hexadecimal digits.
constexpr std::size_t kTokenBytes = 74;

// Digits of either case are accepted.
bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_token_form(std::string_view token) {
  if (token.size() != kTokenBytes || !token.starts_with(kTokenPrefix)) return false;
  for (char c : token.substr(kTokenPrefix.size())) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

}  // namespace

Result<platform::CredentialEntry> credential_entry(fw::App& app) {
  const std::string& service = app.identifier();
  // An empty identifier is refused rather than used as the service name.
  if (service.empty()) return fail("The credential store needs a service name");
  return platform::CredentialEntry{service, "account"};
}

Result<Json> credential_get(fw::App& app, NativeState& state) {
  std::lock_guard lock(state.credential_lock);
  auto entry = credential_entry(app);
  if (!entry.ok()) return entry.failure();
  auto stored = platform::credential_store().read(entry.value());
  if (!stored.ok()) return stored.failure();
  // The store's empty optional becomes JSON null.
  return stored.value() ? Json(*stored.value()) : Json(nullptr);
}

Status credential_set(fw::App& app, NativeState& state, const std::string& token) {
  // A malformed token is refused without touching the store or the lock.
  if (!is_token_form(token)) return fail("Invalid account credential");
  std::lock_guard lock(state.credential_lock);
  auto entry = credential_entry(app);
  if (!entry.ok()) return entry.failure();
  return platform::credential_store().write(entry.value(), token);
}

Result<bool> credential_clear(fw::App& app, NativeState& state, const std::optional<std::string>& expected) {
  // Read, compare and delete are one step: no other credential command comes between.
  std::lock_guard lock(state.credential_lock);
  auto entry = credential_entry(app);
  if (!entry.ok()) return entry.failure();
  auto& store = platform::credential_store();
  if (expected) {
    auto stored = store.read(entry.value());
    if (!stored.ok()) return stored.failure();
    // Exact comparison: a different token, or none stored, returns false with nothing deleted.
    if (!stored.value() || *stored.value() != *expected) return false;
  }
  // Without an expected token, removal happens unconditionally.
  auto removed = store.remove(entry.value());
  if (!removed.ok()) return removed.failure();
  return true;
}

}  // namespace quillory
