/*
 * Checks fw::parse_shortcut and the global-shortcut plugin. Parsing takes modifier names in any
 * case, order and spacing; aliases are folded together, repeated modifiers merge, and exactly one
 * key is named, in a normal form. Shortcuts with the same modifiers and key compare equal, and in
 * the cases tested the id changes with the key or the modifiers. Once started, the plugin passes
 * presses and releases from the app's shortcut service to its handler along with the app.
 */
#include "framework/shortcut.h"

#include <gtest/gtest.h>

#include "fake_app.h"
#include "framework/global_shortcut_plugin.h"

namespace quillory {
namespace {

using fw::kAlt;
using fw::kControl;
using fw::kShift;
using fw::kSuper;

TEST(ParseShortcut, ModifierNamesAndOneKey) {
  struct Case {
    const char* text;
    std::uint32_t modifiers;
    const char* key;
  };
  // Keys are normalized: KeyM and m become M, Digit5 becomes 5, space becomes Space, Return
  // becomes Enter, ArrowUp becomes Up and / becomes Slash. Meta and Command both give Super.
  const std::vector<Case> cases = {
      {"CommandOrControl+Shift+M", kControl | kShift, "M"},
      {"CmdOrCtrl+Shift+m", kControl | kShift, "M"},
      {"shift + ctrl + KeyM", kControl | kShift, "M"},
      {"Control+Alt+Digit5", kControl | kAlt, "5"},
      {"Option+Super+F12", kAlt | kSuper, "F12"},
      {"Meta+Command+space", kSuper, "Space"},
      {"Ctrl+Ctrl+Return", kControl, "Enter"},
      {"F24", 0, "F24"},
      {"Alt+ArrowUp", kAlt, "Up"},
      {"Ctrl+Shift+/", kControl | kShift, "Slash"},
  };
  for (const Case& c : cases) {
    auto parsed = fw::parse_shortcut(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed.value().modifiers, c.modifiers) << c.text;
    EXPECT_EQ(parsed.value().key, c.key) << c.text;
  }
  EXPECT_EQ(fw::parse_shortcut("CommandOrControl+Shift+M").value(), fw::parse_shortcut("Shift+Control+m").value());
  EXPECT_NE(fw::parse_shortcut("Ctrl+M").value().id, fw::parse_shortcut("Ctrl+N").value().id);
  EXPECT_NE(fw::parse_shortcut("Ctrl+M").value().id, fw::parse_shortcut("Alt+M").value().id);
}

// Function keys run from F1 to F24 with no leading zero, and a key that is not ASCII is refused.
TEST(ParseShortcut, RefusesWhatIsNotOneKeyWithModifiers) {
  for (const char* text : {"", "+", "Ctrl+", "+M", "Ctrl++M", "Ctrl+Shift", "M+N", "Ctrl+MM", "Hyper+M", "F0", "F25",
                           "F01", "Ctrl+\xC3\xA9"}) {
    EXPECT_FALSE(fw::parse_shortcut(text).ok()) << text;
  }
}

TEST(GlobalShortcutPlugin, HandsPressesToTheHandler) {
  testing::FakeApp app;
  std::vector<std::pair<std::string, fw::ShortcutState>> seen;
  auto plugin = fw::global_shortcut_plugin([&](fw::App& a, const fw::Shortcut& s, fw::ShortcutState state) {
    EXPECT_EQ(&a, &app);
    seen.emplace_back(s.key, state);
  });
  EXPECT_EQ(plugin->name(), "global-shortcut");
  plugin->start(app);
  ASSERT_TRUE(app.shortcut_service.listener);
  // Releases are passed on too; it is handle_shortcut_event that ignores them.
  app.shortcut_service.listener(fw::parse_shortcut("Ctrl+M").value(), fw::ShortcutState::Pressed);
  app.shortcut_service.listener(fw::parse_shortcut("Ctrl+M").value(), fw::ShortcutState::Released);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, fw::ShortcutState>>{{"M", fw::ShortcutState::Pressed},
                                                                          {"M", fw::ShortcutState::Released}}));
}

}  // namespace
}  // namespace quillory
