/*
 * Parses shortcut text into a Shortcut: each part between "+" signs is trimmed, lowercased and
 * looked up first as a modifier, then as a key. Modifier bits are ORed together and exactly one
 * key is required. The key gets a canonical name, and the id is an FNV-1a hash of the modifiers
 * and that name, so "cmdorctrl+keym" and "Control+M" give equal Shortcut values.
 */
#include "framework/shortcut.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace quillory::fw {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Only spaces are trimmed; a tab stays and makes the part unknown.
std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Expects an already lowercased name; repeating a modifier sets the same bit again.
std::optional<std::uint32_t> modifier(const std::string& name) {
  static const std::array<std::pair<const char*, std::uint32_t>, 13> names = {{
      {"shift", kShift},
      {"control", kControl},
      {"ctrl", kControl},
      {"commandorcontrol", kControl},
      {"commandorctrl", kControl},
      {"cmdorcontrol", kControl},
      {"cmdorctrl", kControl},
      {"alt", kAlt},
      {"option", kAlt},
      {"super", kSuper},
      {"meta", kSuper},
      {"command", kSuper},
      {"cmd", kSuper},
  }};
  for (const auto& [n, bit] : names) {
    if (name == n) return bit;
  }
  return std::nullopt;
}

std::optional<std::string> key(const std::string& name) {
  std::string_view n = name;
  // "keya" becomes "a" and "digit5" becomes "5"; longer names such as "keyboard" are left whole.
  if (n.size() == 4 && n.starts_with("key")) n.remove_prefix(3);
  if (n.size() == 6 && n.starts_with("digit")) n.remove_prefix(5);
  if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0]))) {
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(n[0]))));
  }
  // "f12" gives "F12"; "f0", "f25" and "f05" give no key and do not fall through to the table
  // below.
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f' &&
      std::all_of(n.begin() + 1, n.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    const int number = std::stoi(std::string(n.substr(1)));
    if (number >= 1 && number <= 24 && n[1] != '0') return "F" + std::to_string(number);
    return std::nullopt;
  }
  static const std::array<std::pair<const char*, const char*>, 37> names = {{
      {"space", "Space"},
      {"enter", "Enter"},
      {"return", "Enter"},
      {"tab", "Tab"},
      {"escape", "Escape"},
      {"esc", "Escape"},
      {"backspace", "Backspace"},
      {"delete", "Delete"},
      {"del", "Delete"},
      {"insert", "Insert"},
      {"home", "Home"},
      {"end", "End"},
      {"pageup", "PageUp"},
      {"pagedown", "PageDown"},
      {"up", "Up"},
      {"arrowup", "Up"},
      {"down", "Down"},
      {"arrowdown", "Down"},
      {"left", "Left"},
      {"arrowleft", "Left"},
      {"right", "Right"},
      {"arrowright", "Right"},
      {"minus", "Minus"},
      {"-", "Minus"},
      {"equal", "Equal"},
      {"=", "Equal"},
      {"comma", "Comma"},
      {",", "Comma"},
      {"period", "Period"},
      {".", "Period"},
      {"slash", "Slash"},
      {"/", "Slash"},
      {"semicolon", "Semicolon"},
      {";", "Semicolon"},
      {"quote", "Quote"},
      {"backquote", "Backquote"},
      {"backslash", "Backslash"},
  }};
  for (const auto& [from, to] : names) {
    if (n == from) return std::string(to);
  }
  return std::nullopt;
}

// Stable for the same modifiers and key, so equal texts give equal shortcuts.
std::uint32_t identify(std::uint32_t modifiers, const std::string& key) {
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  // Only the low byte of the modifiers is mixed, which holds all four modifier bits.
  mix(static_cast<unsigned char>(modifiers));
  for (char c : key) mix(static_cast<unsigned char>(c));
  return hash;
}

}  // namespace

Result<Shortcut> parse_shortcut(std::string_view text) {
  std::uint32_t modifiers = 0;
  std::optional<std::string> main_key;
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = text.find('+', start);
    // A doubled or trailing "+" yields an empty part, so "+" itself can never be the key.
    const std::string_view token = trim(text.substr(start, plus == std::string_view::npos ? text.npos : plus - start));
    if (token.empty()) return fail("A shortcut has an empty part");
    const std::string name = lower(token);
    if (auto bit = modifier(name)) {
      modifiers |= *bit;
    } else if (auto k = key(name)) {
      // A second key fails, while "Shift+Shift+A" is accepted.
      if (main_key) return fail("A shortcut has only one key");
      main_key = std::move(k);
    } else {
      // The message quotes the part as typed, case kept.
      return fail("Unknown key: " + std::string(token));
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  if (!main_key) return fail("A shortcut needs a key");
  return Shortcut{modifiers, *main_key, identify(modifiers, *main_key)};
}

}  // namespace quillory::fw
