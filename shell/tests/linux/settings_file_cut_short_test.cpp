// Only Linux lets a test make a write fail part-way (with a file-size limit).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "commands/settings_file.h"
#include "fake_app.h"

namespace quillory {
namespace {

using testing::FakeApp;

TEST(SettingsFile, AWriteCutShortLeavesTheOldFileWhole) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(settings_set(app, state, Json{{"mode", "manual"}}).ok());

  // The file-size limit makes the write fail part-way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  auto outcome = settings_set(app, state, Json{{"s", std::string(4000, 'a')}});
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);

  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "File too large");
  EXPECT_EQ(testing::read_file(app.settings_file()), R"({"mode":"manual"})");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.config_folder_result.value()), {}), 1);
}

}  // namespace
}  // namespace quillory
