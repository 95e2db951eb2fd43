/*
 * Replaces the registered global shortcut with one parsed from text, all under the state's lock.
 */
#include "commands/shortcut_setting.h"

namespace quillory {

Status set_shortcut(fw::App& app, NativeState& state, const std::string& text) {
  if (text.size() > kMaxShortcutBytes) return fail("Invalid shortcut");
  auto parsed = fw::parse_shortcut(text);
  if (!parsed.ok()) return fail("Invalid shortcut");
  const fw::Shortcut& shortcut = parsed.value();

  // Held across the whole change, so two changes never interleave.
  return state.registered_shortcut.with([&](std::optional<fw::Shortcut>& held) -> Status {
    // The shortcut is already held, so nothing is registered and nothing can fail.
    if (held == shortcut) return success();
    fw::ShortcutService& service = app.shortcuts();
    // The new shortcut is registered before the old one is released, so a failed registration
    // leaves the held one working.
    if (auto registered = service.register_shortcut(shortcut); !registered.ok()) return registered;
    if (held) {
      if (auto released = service.unregister_shortcut(*held); !released.ok()) {
        (void)service.unregister_shortcut(shortcut);
        return released;
      }
    }
    held = shortcut;
    return success();
  });
}

}  // namespace quillory
