// Two programs saving their settings at the same moment: each write is whole
// and succeeds, and the file ends as one writer's last write.
#include <windows.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "commands/settings_file.h"
#include "fake_app.h"
#include "windows/self_process.h"
#include "windows/wide.h"

namespace quillory {
namespace {

using testing::FakeApp;

constexpr int kWrites = 400;
constexpr const char* kWriterVariable = "QUILLORY_TEST_SETTINGS_WRITER";
constexpr const char* kFolderVariable = "QUILLORY_TEST_SETTINGS_FOLDER";

// Of many sizes, so that the writers' steps interleave every way.
Json settings_of(int writer, int n) {
  const auto length = static_cast<std::size_t>((n * 7919 + writer * 131) % 12000);
  return Json{{"n", n}, {"text", std::string(length, static_cast<char>('a' + writer))}, {"writer", writer}};
}

// This test program started again as a writer: it saves its settings many times
// into the given folder and exits with the number of writes that failed.
const bool kWriterRun = [] {
  const std::string writer = testing::environment_variable(kWriterVariable);
  if (writer.empty()) return false;
  UINT failures = 0;
  {
    FakeApp app;
    app.config_folder_result = std::filesystem::path(platform::wide(testing::environment_variable(kFolderVariable)));
    NativeState state;
    for (int n = 0; n < kWrites; ++n) {
      auto outcome = settings_set(app, state, settings_of(std::stoi(writer), n));
      if (!outcome.ok()) {
        std::fprintf(stderr, "writer %s, write %d: %s\n", writer.c_str(), n, outcome.error().c_str());
        ++failures;
      }
    }
  }
  ExitProcess(failures);
}();

TEST(SettingsWriters, TwoProgramsWritingAtOnceEachWriteWholeAndTheFileOneWritersLast) {
  FakeApp app;
  const auto folder = app.config_folder_result.value();
  std::filesystem::create_directories(folder);

  std::array<testing::SelfProcess, 2> writers;
  for (int i = 0; i < 2; ++i) {
    writers[i] = testing::start_self(
        {{kWriterVariable, std::to_string(i + 1)}, {kFolderVariable, platform::narrow(folder.wstring()).value()}});
    ASSERT_TRUE(writers[i].process.valid()) << "a writer did not start";
  }
  for (const auto& writer : writers) ResumeThread(writer.thread.get());  // both at once
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(testing::wait_for_exit(writers[i]), 0) << "writes of writer " << i + 1 << " failed";

  auto stored = load_settings_object(app.settings_file());
  ASSERT_TRUE(stored.has_value()) << "the file does not read as settings";
  const int last = stored->value("writer", 0);
  ASSERT_TRUE(last == 1 || last == 2) << stored->dump();
  EXPECT_EQ(*stored, settings_of(last, kWrites - 1));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "a temporary file was left";
}

}  // namespace
}  // namespace quillory
