/*
 * Tests the Linux autostart plugin and the desktop entry it writes. The fixture points
 * XDG_CONFIG_HOME at the scratch folder, so the entry lands at autostart/<identifier>.desktop
 * inside it. Tests show enable writing the autostart_entry text for the running executable,
 * is_enabled following the file, and both enable and disable succeeding when repeated. A failure
 * is reported with the system's reason.
 */
#include "linux/plugins/autostart_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_app.h"
#include "linux/plugins/desktop_entry.h"
#include "platform/folders.h"
#include "plugin_call.h"

namespace quillory::fw {
namespace {

using testing::call_plugin;

class AutostartPlugin : public ::testing::Test {
 protected:
  // The 1 lets setenv overwrite any existing value; the destructor removes the variable so later
  // tests don't inherit it.
  AutostartPlugin() { ::setenv("XDG_CONFIG_HOME", app.scratch.path().c_str(), 1); }
  ~AutostartPlugin() override { ::unsetenv("XDG_CONFIG_HOME"); }

  Reply run(const std::string& command) { return *call_plugin(*plugin, app, command, Json::object()).reply; }

  testing::FakeApp app;
  // Named after FakeApp's identifier, app.quillory.test.
  std::filesystem::path entry = app.scratch.path() / "autostart" / "app.quillory.test.desktop";
  std::unique_ptr<Plugin> plugin = autostart_plugin();
};

TEST_F(AutostartPlugin, EnablingWritesAnEntryForThisExecutableAndDisablingRemovesIt) {
  EXPECT_EQ(run("is_enabled").value, false);
  EXPECT_TRUE(run("enable").ok);
  EXPECT_EQ(testing::read_file(entry), autostart_entry("Quillory", platform::executable_path().value()));
  EXPECT_EQ(run("is_enabled").value, true);
  EXPECT_TRUE(run("enable").ok) << "enabling twice is fine";

  EXPECT_TRUE(run("disable").ok);
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_EQ(run("is_enabled").value, false);
  EXPECT_TRUE(run("disable").ok) << "disabling twice is fine";
}

TEST_F(AutostartPlugin, SaysWhyLaunchAtLoginCannotBeChanged) {
  // A file where the autostart folder belongs makes the write fail, and the system's "Not a
  // directory" text ends up in the reply.
  testing::write_file(app.scratch.path() / "autostart", "a file where the folder belongs");
  auto reply = run("enable");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, "Launch at login could not be changed: Not a directory");
  EXPECT_EQ(run("is_enabled").value, false);
}

TEST(AutostartEntry, StartsTheExecutableWithNoArgumentsWhateverItsPath) {
  // The path is quoted; a quote or a dollar gets a backslash, and then every backslash is doubled,
  // so a quote becomes two backslashes and a quote, a literal backslash becomes four, and a
  // percent sign is doubled.
  EXPECT_EQ(autostart_entry("Quillory", "/opt/My Apps/quill\"o$ry%1\\x"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Quillory\n"
            "Exec=\"/opt/My Apps/quill\\\\\"o\\\\$ry%%1\\\\\\\\x\"\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

}  // namespace
}  // namespace quillory::fw
