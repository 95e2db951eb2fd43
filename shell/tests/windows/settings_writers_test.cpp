// Two programs saving their settings at the same moment: each write is whole
// and succeeds, and the file ends as one writer's last write.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "fake_app.h"
#include "main/settings_file.h"
#include "platform/file_handle.h"
#include "platform/windows/wide.h"

namespace quillory {
namespace {

using platform::FileHandle;
using testing::FakeApp;

constexpr int kWrites = 400;
constexpr const char* kWriterVariable = "QUILLORY_TEST_SETTINGS_WRITER";
constexpr const char* kFolderVariable = "QUILLORY_TEST_SETTINGS_FOLDER";

// Of many sizes, so that the writers' steps interleave every way.
Json settings_of(int writer, int n) {
  const auto length = static_cast<std::size_t>((n * 7919 + writer * 131) % 12000);
  return Json{{"n", n}, {"text", std::string(length, static_cast<char>('a' + writer))}, {"writer", writer}};
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// This test program started again as a writer: it saves its settings many times
// into the given folder and exits with the number of writes that failed.
const bool kWriterRun = [] {
  const std::string writer = environment(kWriterVariable);
  if (writer.empty()) return false;
  UINT failures = 0;
  {
    FakeApp app;
    app.config_folder_result = std::filesystem::u8path(environment(kFolderVariable));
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

struct Writer {
  FileHandle process;
  FileHandle thread;
};

Writer start_writer(int writer, const std::filesystem::path& folder) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  SetEnvironmentVariableW(platform::wide(kWriterVariable).c_str(), std::to_wstring(writer).c_str());
  SetEnvironmentVariableW(platform::wide(kFolderVariable).c_str(), folder.wstring().c_str());
  std::wstring command_line = L"\"" + std::wstring(self) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  const BOOL started = CreateProcessW(self, command_line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                      nullptr, &startup, &created);
  SetEnvironmentVariableW(platform::wide(kWriterVariable).c_str(), nullptr);
  SetEnvironmentVariableW(platform::wide(kFolderVariable).c_str(), nullptr);
  if (!started) return {};
  return {FileHandle(created.hProcess), FileHandle(created.hThread)};
}

TEST(SettingsWriters, TwoProgramsWritingAtOnceEachWriteWholeAndTheFileOneWritersLast) {
  FakeApp app;
  const auto folder = app.config_folder_result.value();
  std::filesystem::create_directories(folder);

  std::array<Writer, 2> writers{start_writer(1, folder), start_writer(2, folder)};
  for (const Writer& w : writers) ASSERT_TRUE(w.process.valid()) << "a writer did not start";
  for (const Writer& w : writers) ResumeThread(w.thread.get());  // both at once
  for (std::size_t i = 0; i < writers.size(); ++i) {
    ASSERT_EQ(WaitForSingleObject(writers[i].process.get(), 120'000), WAIT_OBJECT_0);
    DWORD failed_writes = 0;
    GetExitCodeProcess(writers[i].process.get(), &failed_writes);
    EXPECT_EQ(failed_writes, 0u) << "writer " << i + 1 << " had writes fail";
  }

  auto stored = load_settings_object(app.settings_file());
  ASSERT_TRUE(stored.has_value()) << "the file does not read as settings";
  const int last = stored->value("writer", 0);
  ASSERT_TRUE(last == 1 || last == 2) << stored->dump();
  EXPECT_EQ(*stored, settings_of(last, kWrites - 1));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "a temporary file was left";
}

}  // namespace
}  // namespace quillory
