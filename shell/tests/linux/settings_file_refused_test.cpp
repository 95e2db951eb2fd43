// A folder or a file that refuses the new settings (read-only, or on a full
// disk), and a settings file that is a link: Linux lets a test make all of
// them, even as root.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "commands/settings_file.h"
#include "fake_app.h"

namespace quillory {
namespace {

using testing::FakeApp;

// The new settings are refused by the folder: the text says why, the old file
// stays as it was and nothing is left beside it.
void expect_refused_keeping_the_old_file(FakeApp& app, NativeState& state, const std::string& message) {
  auto outcome = settings_set(app, state, Json{{"s", std::string(4000, 'a')}});
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), message);
  EXPECT_EQ(testing::read_file(app.settings_file()), R"({"mode":"manual"})");
  EXPECT_EQ(load_settings_object(app.settings_file()), (Json{{"mode", "manual"}}));
}

std::size_t entries_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Root may write into any folder; without that privilege for a while, the
// folder's own permissions decide, as they do for everyone else.
class WithoutWritingEverywhere {
 public:
  WithoutWritingEverywhere() {
    ::syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    ::syscall(SYS_capset, &header_, reduced);
  }
  WithoutWritingEverywhere(const WithoutWritingEverywhere&) = delete;
  WithoutWritingEverywhere& operator=(const WithoutWritingEverywhere&) = delete;
  ~WithoutWritingEverywhere() { ::syscall(SYS_capset, &header_, saved_); }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

TEST(SettingsFile, AReadOnlyFolderGivesTheSystemTextAndKeepsTheOldFile) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(settings_set(app, state, Json{{"mode", "manual"}}).ok());
  const auto folder = app.config_folder_result.value();
  ::chmod(folder.c_str(), 0555);
  {
    WithoutWritingEverywhere as_a_user;
    expect_refused_keeping_the_old_file(app, state, "Permission denied");
  }
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(entries_in(folder), 1u);
}

TEST(SettingsFile, AReadOnlyFileInAWritableFolderGivesTheSystemTextAndIsKept) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(settings_set(app, state, Json{{"mode", "manual"}}).ok());
  ::chmod(app.settings_file().c_str(), 0444);
  {
    WithoutWritingEverywhere as_a_user;
    expect_refused_keeping_the_old_file(app, state, "Permission denied");
  }
  struct stat info {};
  ASSERT_EQ(::stat(app.settings_file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  EXPECT_EQ(entries_in(app.config_folder_result.value()), 1u);
}

// A link named settings.json, to a file elsewhere or to one not made yet: the
// new settings go to its target, keeping the target's permissions, and the link
// stays; a link to a read-only file refuses them.
TEST(SettingsFile, ALinkIsWrittenThroughToItsTargetAndStaysALink) {
  FakeApp app;
  NativeState state;
  const auto folder = app.config_folder_result.value();
  const auto elsewhere = app.scratch.path() / "dotfiles";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(elsewhere);
  testing::write_file(elsewhere / "quillory.json", R"({"mode":"automatic"})");
  ::chmod((elsewhere / "quillory.json").c_str(), 0640);

  const std::filesystem::path targets[] = {elsewhere / "quillory.json", "../../dotfiles/not-yet.json"};
  for (const auto& target : targets) {
    std::filesystem::remove(app.settings_file());
    std::filesystem::create_symlink(target, app.settings_file());
    ASSERT_TRUE(settings_set(app, state, Json{{"mode", "manual"}}).ok()) << target;
    EXPECT_TRUE(std::filesystem::is_symlink(app.settings_file())) << target;
    EXPECT_EQ(std::filesystem::read_symlink(app.settings_file()), target);
    EXPECT_EQ(testing::read_file(app.settings_file()), R"({"mode":"manual"})") << target;
  }
  struct stat info {};
  ASSERT_EQ(::stat((elsewhere / "quillory.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(testing::read_file(elsewhere / "not-yet.json"), R"({"mode":"manual"})");
  EXPECT_EQ(entries_in(folder), 1u);
  EXPECT_EQ(entries_in(elsewhere), 2u);

  ::chmod((elsewhere / "not-yet.json").c_str(), 0444);
  {
    WithoutWritingEverywhere as_a_user;
    expect_refused_keeping_the_old_file(app, state, "Permission denied");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(app.settings_file()));
}

TEST(SettingsFile, AFullDiskGivesTheSystemTextAndKeepsTheOldFile) {
  FakeApp app;
  NativeState state;
  const auto folder = app.config_folder_result.value();
  std::filesystem::create_directories(folder);
  // A small file system of its own, seen by this process alone.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  ASSERT_TRUE(settings_set(app, state, Json{{"mode", "manual"}}).ok());
  {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  expect_refused_keeping_the_old_file(app, state, "No space left on device");
  EXPECT_EQ(entries_in(folder), 2u);  // the settings and the filler
  ::umount2(folder.c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace quillory
