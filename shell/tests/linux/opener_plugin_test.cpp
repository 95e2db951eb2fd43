/*
 * Drives the opener plugin's open_url through call_plugin, with BROWSER set on each call to a
 * script that records its arguments. It checks that only URLs inside the scope open, that the URL
 * reaches the browser as one argument with no shell in between, and that each refusal or launch
 * failure comes back as the reply's text.
 */
#include "linux/plugins/opener_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_app.h"
#include "plugin_call.h"
#include "wait_for.h"

namespace quillory::fw {
namespace {

using testing::call_plugin;
using testing::read_file;

// BROWSER points at a stand-in that writes each argument on a line of its own.
class OpenerPlugin : public ::testing::Test {
 protected:
  OpenerPlugin() {
    // The script appends each argument as a line of its own to the record file, and owner_all
    // makes it executable.
    testing::write_file(browser,
                        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" + record.string() + "\"\n");
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
  }
  ~OpenerPlugin() override { ::unsetenv("BROWSER"); }

  Reply open(const Json& url, const std::string& browser_setting) {
    ::setenv("BROWSER", browser_setting.c_str(), 1);
    return *call_plugin(*plugin, app, "open_url", {{"url", url}}, "main", scope).reply;
  }
  std::string recorded(std::size_t lines) {
    // The result of wait_for is dropped, so on a timeout the file is returned as it stands and the
    // caller's comparison fails.
    testing::wait_for([&] {
      const std::string text = read_file(record);
      return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines;
    });
    return read_file(record);
  }

  testing::FakeApp app;
  std::filesystem::path browser = app.scratch.path() / "browser";
  std::filesystem::path record = app.scratch.path() / "opened";
  UrlScope scope{{"https://quillory.test/*"}, {"https://quillory.test/private*"}};
  std::unique_ptr<Plugin> plugin = opener_plugin();
};

TEST_F(OpenerPlugin, OpensAnAllowedUrlAsOneArgumentWithTheFirstBrowserThatStarts) {
  const std::string odd = "https://quillory.test/a b?q=$(touch pwned);x'\"&y=%s#`id`";
  // The first BROWSER entry cannot start, so the second one is used; the pwned check below shows
  // that the command substitution in the URL never ran.
  EXPECT_TRUE(open(odd, "/nonexistent/browser:" + browser.string()).ok);
  EXPECT_EQ(recorded(1), odd + "\n");
  // The %s word is replaced by the URL and the other words pass as they are, so three lines are
  // added to the record, four in all.
  EXPECT_TRUE(open("https://quillory.test/privacy", browser.string() + " --new-tab %s --").ok);
  EXPECT_EQ(recorded(4), odd + "\n--new-tab\nhttps://quillory.test/privacy\n--\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(OpenerPlugin, RefusesUrlsOutsideTheScopeAndSaysWhyNothingOpened) {
  for (const char* url : {"https://example.com/", "https://quillory.test/private/1", "mailto:a@quillory.test"}) {
    auto reply = open(url, browser.string());
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value, "Not allowed to open this URL") << url;
  }
  EXPECT_EQ(open(5, browser.string()).value, "Invalid arguments for opener|open_url");
  EXPECT_EQ(open("https://quillory.test/", "/nonexistent/browser").value,
            "Could not open the URL: /nonexistent/browser: No such file or directory");
  EXPECT_EQ(open("https://quillory.test/", " : ").value, "Could not open the URL: BROWSER names no command");
  EXPECT_FALSE(std::filesystem::exists(record));
}

}  // namespace
}  // namespace quillory::fw
