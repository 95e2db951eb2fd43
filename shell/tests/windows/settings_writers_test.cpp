// Programs saving their settings at the same moment take turns: each write is
// whole and succeeds, and the file ends as one writer's last write. A writer
// killed while it holds the turn leaves the turn to the next one, and the
// settings file itself is never locked, not even while a writer holds the turn.
// Another program that holds the lock file open unshared is waited out as a
// holder of the turn is.
#include <windows.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

#include "commands/settings_file.h"
#include "fake_app.h"
#include "system_probe.h"
#include "windows/error_text.h"
#include "windows/self_process.h"
#include "windows/wide.h"

namespace quillory {
namespace {

using platform::FileHandle;
using testing::FakeApp;

constexpr int kWrites = 400;
constexpr const char* kWriterVariable = "QUILLORY_TEST_SETTINGS_WRITER";
constexpr const char* kWritesVariable = "QUILLORY_TEST_SETTINGS_WRITES";
constexpr const char* kFolderVariable = "QUILLORY_TEST_SETTINGS_FOLDER";
constexpr const char* kHeldFileVariable = "QUILLORY_TEST_HELD_FILE";
constexpr const char* kHoldMsVariable = "QUILLORY_TEST_HOLD_MS";
constexpr const char* kHoldingVariable = "QUILLORY_TEST_HOLDING_EVENT";

// Of many sizes, so that the writers' steps interleave every way.
Json settings_of(int writer, int n) {
  const auto length = static_cast<std::size_t>((n * 7919 + writer * 131) % 12000);
  return Json{{"n", n}, {"text", std::string(length, static_cast<char>('a' + writer))}, {"writer", writer}};
}

// The sizes of every whole write of the two writers.
std::set<ULONGLONG> whole_sizes() {
  std::set<ULONGLONG> sizes;
  for (int writer = 1; writer <= 2; ++writer) {
    for (int n = 0; n < kWrites; ++n) sizes.insert(settings_of(writer, n).dump().size());
  }
  return sizes;
}

// Asked of the file's name, not of a handle: an open handle would make the
// other writer's rename fail.
ULONGLONG size_of(const std::filesystem::path& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// This test program started again as a writer: it saves its settings the given
// number of times into the given folder, after each write finds the file one
// whole write, and exits with the number of writes that failed either way.
const bool kWriterRun = [] {
  const std::string writer = testing::environment_variable(kWriterVariable);
  if (writer.empty()) return false;
  UINT failures = 0;
  {
    FakeApp app;
    app.config_folder_result = std::filesystem::path(platform::wide(testing::environment_variable(kFolderVariable)));
    NativeState state;
    const std::set<ULONGLONG> whole = whole_sizes();
    const int writes = std::stoi(testing::environment_variable(kWritesVariable));
    for (int n = 0; n < writes; ++n) {
      auto outcome = settings_set(app, state, settings_of(std::stoi(writer), n % kWrites));
      if (!outcome.ok()) {
        std::fprintf(stderr, "writer %s, write %d: %s\n", writer.c_str(), n, outcome.error().c_str());
        ++failures;
      } else if (const ULONGLONG size = size_of(app.settings_file()); !whole.count(size)) {
        std::fprintf(stderr, "writer %s, write %d: the file has %llu bytes\n", writer.c_str(), n, size);
        ++failures;
      }
    }
  }
  ExitProcess(failures);
}();

// This test program started again as another program (a backup tool, an
// indexer) that opens the file sharing nothing with anyone, keeps it open for
// the given time, and exits with 0, or 1 when it could not open it. It sets the
// named event once it holds the file.
const bool kHolderRun = [] {
  const std::string held = testing::environment_variable(kHeldFileVariable);
  if (held.empty()) return false;
  HANDLE file =
      CreateFileW(platform::wide(held).c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) ExitProcess(1);
  // Tells the test that it holds the file now.
  HANDLE holding =
      OpenEventW(EVENT_MODIFY_STATE, FALSE, platform::wide(testing::environment_variable(kHoldingVariable)).c_str());
  if (!holding || !SetEvent(holding)) ExitProcess(1);
  Sleep(static_cast<DWORD>(std::stoul(testing::environment_variable(kHoldMsVariable))));
  CloseHandle(file);
  ExitProcess(0);
}();

testing::SelfProcess start_writer(int writer, int writes, const std::filesystem::path& folder) {
  return testing::start_self({{kWriterVariable, std::to_string(writer)},
                              {kWritesVariable, std::to_string(writes)},
                              {kFolderVariable, platform::narrow(folder.wstring()).value()}});
}

// Whether an exclusive lock on the first byte of the open file is refused.
bool locked_by_another(HANDLE file) {
  OVERLAPPED at{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
  UnlockFileEx(file, 0, 1, 0, &at);
  return false;
}

FileHandle open_shared(const std::filesystem::path& file) {
  HANDLE handle =
      CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Stops the writer at a moment when it holds the turn; false when no such moment came.
bool stop_in_its_turn(const testing::SelfProcess& writer, const std::filesystem::path& lock_file) {
  for (int tries = 0; tries < 10'000; ++tries) {
    Sleep(1);
    FileHandle lock = open_shared(lock_file);
    SuspendThread(writer.thread.get());
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    GetThreadContext(writer.thread.get(), &context);  // returns once the thread has stopped
    if (lock.valid() && locked_by_another(lock.get())) return true;
    ResumeThread(writer.thread.get());
  }
  return false;
}

TEST(SettingsWriters, TwoProgramsWritingAtOnceLeaveAWholeFileAfterEveryWriteAndOneWritersLastAtTheEnd) {
  FakeApp app;
  const auto folder = app.config_folder_result.value();
  std::filesystem::create_directories(folder);

  std::array<testing::SelfProcess, 2> writers;
  for (int i = 0; i < 2; ++i) {
    writers[i] = start_writer(i + 1, kWrites, folder);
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
  EXPECT_EQ(testing::names_in(folder), testing::names_left_by_writes()) << "a temporary file was left";
}

TEST(SettingsWriters, AWriterKilledInItsTurnLeavesTheTurnToTheNextAndTheFileIsNeverLocked) {
  FakeApp app;
  NativeState state;
  const auto folder = app.config_folder_result.value();
  const auto lock_file = folder / "settings.json.lock";
  ASSERT_TRUE(settings_set(app, state, settings_of(1, 0)).ok());

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::SelfProcess writer = start_writer(2, 1'000'000, folder);
    ASSERT_TRUE(writer.process.valid()) << "the writer did not start";
    ResumeThread(writer.thread.get());
    const bool stopped = stop_in_its_turn(writer, lock_file);
    if (!stopped) TerminateProcess(writer.process.get(), 1);
    ASSERT_TRUE(stopped) << "the writer never held the turn";

    // While it holds the turn, the next write waits, then fails, and changes nothing.
    if (round == 1) {
      auto waited = settings_set(app, state, settings_of(1, 1));
      ASSERT_FALSE(waited.ok());
      EXPECT_EQ(waited.error(), platform::system_error_text(ERROR_LOCK_VIOLATION));
    }
    // Anyone may open and lock the settings file meanwhile.
    {
      FileHandle file = open_shared(app.settings_file());
      ASSERT_TRUE(file.valid()) << platform::last_error_failure().message;
      EXPECT_FALSE(locked_by_another(file.get()));
    }
    EXPECT_TRUE(load_settings_object(app.settings_file()).has_value()) << "the file does not read as settings";

    TerminateProcess(writer.process.get(), 1);
    ASSERT_EQ(testing::wait_for_exit(writer), 1);
    auto next = settings_set(app, state, settings_of(1, round));
    ASSERT_TRUE(next.ok()) << next.error();
    EXPECT_EQ(load_settings_object(app.settings_file()), settings_of(1, round));
    EXPECT_EQ(testing::names_in(folder), testing::names_left_by_writes());
  }
}

TEST(SettingsWriters, AProgramHoldingTheLockFileOpenUnsharedMakesTheWriteWaitThenFailOnlyWhenItHoldsOnBeyondTheWait) {
  FakeApp app;
  NativeState state;
  const auto folder = app.config_folder_result.value();
  const auto lock_file = folder / "settings.json.lock";
  ASSERT_TRUE(settings_set(app, state, settings_of(1, 0)).ok());

  struct Case {
    DWORD hold_ms;
    bool written;
  };
  for (const auto [hold_ms, written] : {Case{500, true}, Case{6'000, false}}) {
    SCOPED_TRACE("held for " + std::to_string(hold_ms) + " ms");
    const Json before = load_settings_object(app.settings_file()).value();
    const std::string holding_name =
        "Local\\quillory-test-holding-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(hold_ms);
    FileHandle holding(CreateEventW(nullptr, TRUE, FALSE, platform::wide(holding_name).c_str()));
    ASSERT_TRUE(holding.valid()) << platform::last_error_failure().message;
    testing::SelfProcess holder =
        testing::start_self({{kHeldFileVariable, platform::narrow(lock_file.wstring()).value()},
                             {kHoldMsVariable, std::to_string(hold_ms)},
                             {kHoldingVariable, holding_name}});
    ASSERT_TRUE(holder.process.valid()) << "the other program did not start";
    ResumeThread(holder.thread.get());
    const HANDLE either[] = {holding.get(), holder.process.get()};
    const DWORD woke = WaitForMultipleObjects(2, either, FALSE, 30'000);
    if (woke != WAIT_OBJECT_0) TerminateProcess(holder.process.get(), 2);
    ASSERT_EQ(woke, WAIT_OBJECT_0) << "the other program never held the lock file";

    auto outcome = settings_set(app, state, settings_of(2, static_cast<int>(hold_ms)));
    if (written) {
      ASSERT_TRUE(outcome.ok()) << outcome.error();
      EXPECT_EQ(load_settings_object(app.settings_file()), settings_of(2, static_cast<int>(hold_ms)));
    } else {
      ASSERT_FALSE(outcome.ok());
      EXPECT_EQ(outcome.error(), platform::system_error_text(ERROR_SHARING_VIOLATION));
      EXPECT_EQ(load_settings_object(app.settings_file()), before);
      TerminateProcess(holder.process.get(), 0);
    }
    EXPECT_EQ(testing::wait_for_exit(holder), 0);
    EXPECT_EQ(testing::names_in(folder), testing::names_left_by_writes());
  }
}

}  // namespace
}  // namespace quillory
