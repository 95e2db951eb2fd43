#pragma once
// Global keyboard shortcuts: the parsed form, and the service that registers them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quillory::fw {

// Modifier bits of a parsed shortcut.
inline constexpr std::uint32_t kShift = 1;
inline constexpr std::uint32_t kControl = 2;
inline constexpr std::uint32_t kAlt = 4;
inline constexpr std::uint32_t kSuper = 8;

// A global shortcut as the shortcut service parsed it.
struct Shortcut {
  std::uint32_t modifiers = 0;
  std::string key;  // the key's canonical name: "M", "5", "F12", "Space", "Up", …
  std::uint32_t id = 0;
  bool operator==(const Shortcut&) const = default;
};

// Modifier names and one key joined by "+", such as "CommandOrControl+Shift+M";
// names are not case-sensitive, and CommandOrControl means Control here.
Result<Shortcut> parse_shortcut(std::string_view text);

enum class ShortcutState { Pressed, Released };

class ShortcutService {
 public:
  using Listener = std::function<void(const Shortcut&, ShortcutState)>;

  virtual ~ShortcutService() = default;
  // Fails with a text the page can show, such as when another program holds the keys.
  virtual Status register_shortcut(const Shortcut& shortcut) = 0;
  virtual Status unregister_shortcut(const Shortcut& shortcut) = 0;
  // Presses and releases of every registered shortcut, on the event-loop thread.
  virtual void set_listener(Listener listener) = 0;
};

}  // namespace quillory::fw
