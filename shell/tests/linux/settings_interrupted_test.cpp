// Settings writes killed or stopped at any moment: the file always reads as a
// settings object, what a killed write leaves behind goes with the next write,
// and a stopped one holds the next only for a while.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "commands/settings_file.h"
#include "fake_app.h"

namespace quillory {
namespace {

using testing::FakeApp;

// Settings of every size up to the limit, so that a kill often lands mid-write.
Json settings_number(int i) {
  return Json{{"n", i}, {"text", std::string(static_cast<std::size_t>(i * 397 % 15900), 'x')}};
}

// Writes settings until it is killed.
[[noreturn]] void keep_writing(FakeApp& app) {
  NativeState state;
  for (int i = 1;; ++i) {
    if (!settings_set(app, state, settings_number(i)).ok()) ::_exit(1);
  }
}

std::size_t others_beside(const std::filesystem::path& file) {
  std::size_t others = 0;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (entry.path() != file) ++others;
  }
  return others;
}

TEST(SettingsInterrupted, AWriteKilledAtAnyMomentLeavesAFileThatReadsAndNoPileOfTemporaryFiles) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(settings_set(app, state, settings_number(0)).ok());
  std::mt19937 random(20260);
  std::uniform_int_distribution<int> moment_us(0, 4000);

  for (int round = 0; round < 200; ++round) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) keep_writing(app);
    std::this_thread::sleep_for(std::chrono::microseconds(moment_us(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed in round " << round;

    auto loaded = load_settings_object(app.settings_file());
    ASSERT_TRUE(loaded.has_value()) << "round " << round << " left a file that does not read";
    EXPECT_TRUE(loaded->contains("n"));
    // At most the killed write's own temporary file.
    ASSERT_LE(others_beside(app.settings_file()), 1u) << "round " << round;
  }

  ASSERT_TRUE(settings_set(app, state, settings_number(1)).ok());
  EXPECT_EQ(others_beside(app.settings_file()), 0u);
}

TEST(SettingsInterrupted, AWriterThatNeverFinishesHoldsTheNextOneOnlyForAWhile) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(settings_set(app, state, settings_number(0)).ok());
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // Another instance stopped half-way through its write, the folder's lock in hand.
    const int folder = ::open(app.config_folder_result.value().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || ::flock(folder, LOCK_EX) != 0) ::_exit(1);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
  ASSERT_TRUE(WIFSTOPPED(status));

  auto outcome = settings_set(app, state, settings_number(1));
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), "Resource temporarily unavailable");
  EXPECT_EQ(load_settings_object(app.settings_file()), settings_number(0));
  EXPECT_TRUE(settings_set(app, state, settings_number(2)).ok());
}

}  // namespace
}  // namespace quillory
