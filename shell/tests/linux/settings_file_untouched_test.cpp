// A settings write replaces the file and never opens the one it replaces:
// whoever watches that file (a sync tool, an editor) sees no write to it, and a
// lease held on it (a file server's) is not broken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "commands/settings_file.h"
#include "fake_app.h"
#include "platform/file_handle.h"

namespace quillory {
namespace {

using platform::FileHandle;
using testing::FakeApp;

constexpr std::uint32_t kTouches = IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE;

// The events of the watch so far that open or write the file, by name.
std::string touches_seen(int watch) {
  std::string seen;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->mask & IN_OPEN) seen += "open ";
      if (event->mask & IN_MODIFY) seen += "modify ";
      if (event->mask & IN_CLOSE_WRITE) seen += "close-write ";
      at += sizeof(inotify_event) + event->len;
    }
  }
  return seen;
}

TEST(SettingsFile, TheReplacedFileIsNeitherOpenedNorItsLeaseBroken) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(settings_set(app, state, Json{{"mode", "manual"}}).ok());
  const std::string file = app.settings_file().string();

  // A broken lease would signal this process; it is told by the lease itself.
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGIO, &ignore, &saved);
  FileHandle leased(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(leased.valid());
  ASSERT_EQ(::fcntl(leased.get(), F_SETLEASE, F_RDLCK), 0) << std::strerror(errno);
  FileHandle watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  ASSERT_GE(::inotify_add_watch(watch.get(), file.c_str(), kTouches), 0);

  auto written = settings_set(app, state, Json{{"mode", "automatic"}});
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(::fcntl(leased.get(), F_GETLEASE), F_RDLCK);
  EXPECT_EQ(touches_seen(watch.get()), "");
  EXPECT_EQ(testing::read_file(file), R"({"mode":"automatic"})");

  leased.reset();
  ::sigaction(SIGIO, &saved, nullptr);
}

}  // namespace
}  // namespace quillory
