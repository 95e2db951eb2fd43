// A read-only settings file refuses the new settings and is kept, and a
// settings file that is a symbolic link is written through to its target and
// stays a link, whose read-only target refuses them too.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "commands/settings_file.h"
#include "fake_app.h"
#include "platform/files.h"
#include "system_probe.h"
#include "wait_for.h"
#include "windows/error_text.h"
#include "windows/wide.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::read_file;
using testing::write_file;

void set_read_only(const std::filesystem::path& file, bool read_only) {
  SetFileAttributesW(file.c_str(), read_only ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

// A symbolic link for a test, removed with the object; made() only when the
// system shows it as one. Wine makes none of its own (its CreateSymbolicLinkW
// makes nothing) but follows those of the host's file system, and deleting one
// there deletes its target: there the host's ln and rm make and remove it.
// Wine 8 shows such a link to a file as a plain file, without a reparse point.
class SymbolicLink {
 public:
  // To `target`, which exists (a relative one from the link's folder).
  SymbolicLink(std::filesystem::path link, const std::wstring& target) : link_(std::move(link)) {
    if (CreateSymbolicLinkW(link_.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        platform::path_exists(link_)) {
      made_ = shown_as_link();
      return;
    }
    std::wstring host_target = target;
    if (std::filesystem::path(target).is_absolute()) {
      host_target = host_path(target);
    } else {
      std::replace(host_target.begin(), host_target.end(), L'\\', L'/');
    }
    on_host_ = run_on_host(L"/bin/ln", L"-s \"" + host_target + L"\" \"" + host_path(link_) + L"\"");
    made_ = on_host_ && testing::wait_for([&] { return platform::path_exists(link_); }) && shown_as_link();
  }
  SymbolicLink(const SymbolicLink&) = delete;
  SymbolicLink& operator=(const SymbolicLink&) = delete;
  ~SymbolicLink() {
    if (!on_host_) {
      DeleteFileW(link_.c_str());
    } else if (run_on_host(L"/bin/rm", L"-f \"" + host_path(link_) + L"\"")) {
      testing::wait_for([&] { return !platform::path_exists(link_); });
    }
  }
  bool made() const { return made_; }

 private:
  bool shown_as_link() const {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(link_.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && found.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
  }

  // Wine's own functions, through void* since GetProcAddress gives another type.
  template <class Function>
  static Function* wine_function(const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), name)));
  }

  static std::wstring host_path(const std::filesystem::path& path) {
    auto unix_name = wine_function<char*(const wchar_t*)>("wine_get_unix_file_name");
    if (!unix_name) return L"";
    // A name not made yet is its folder's name and its own.
    char* folder = unix_name(path.parent_path().c_str());
    const std::wstring text = folder ? platform::wide(folder) + L"/" + path.filename().wstring() : L"";
    HeapFree(GetProcessHeap(), 0, folder);
    return text;
  }

  // Starts a program of the host; its handle tells nothing of its end.
  static bool run_on_host(const wchar_t* program, const std::wstring& arguments) {
    auto dos_name = wine_function<wchar_t*(const char*)>("wine_get_dos_file_name");
    wchar_t* name = dos_name ? dos_name(platform::narrow(program).value().c_str()) : nullptr;
    if (!name) return false;
    std::wstring command_line = std::wstring(program) + L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    const BOOL started = CreateProcessW(name, command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &created);
    HeapFree(GetProcessHeap(), 0, name);
    if (!started) return false;
    CloseHandle(created.hThread);
    CloseHandle(created.hProcess);
    return true;
  }

  std::filesystem::path link_;
  bool on_host_ = false;
  bool made_ = false;
};

TEST(SettingsFileKept, AReadOnlyFileRefusesTheNewSettingsAndIsKept) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(settings_set(app, state, Json{{"mode", "manual"}}).ok());
  set_read_only(app.settings_file(), true);

  auto outcome = settings_set(app, state, Json{{"mode", "hybrid"}});
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), platform::system_error_text(ERROR_ACCESS_DENIED));
  EXPECT_EQ(read_file(app.settings_file()), R"({"mode":"manual"})");
  EXPECT_TRUE(GetFileAttributesW(app.settings_file().c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(state.current_settings.copy(), (Json{{"mode", "hybrid"}}));
  EXPECT_EQ(testing::names_in(app.config_folder_result.value()), testing::names_left_by_writes());
  set_read_only(app.settings_file(), false);
}

TEST(SettingsFileKept, ALinkIsWrittenThroughToItsTargetAndStaysALink) {
  const wchar_t* targets[] = {nullptr, L"..\\..\\dotfiles\\quillory.json"};  // the absolute one, a relative one
  for (const wchar_t* relative : targets) {
    FakeApp app;
    NativeState state;
    const auto folder = app.config_folder_result.value();
    const auto elsewhere = app.scratch.path() / "dotfiles";
    const auto target = elsewhere / "quillory.json";
    std::filesystem::create_directories(folder);
    write_file(target, R"({"mode":"automatic"})");
    SymbolicLink link(app.settings_file(), relative ? relative : target.wstring());
    if (!link.made()) GTEST_SKIP() << "no symbolic link that the system shows as one can be made here";
    SCOPED_TRACE(relative ? "relative" : "absolute");

    ASSERT_TRUE(settings_set(app, state, Json{{"mode", "manual"}}).ok());
    EXPECT_EQ(read_file(target), R"({"mode":"manual"})");
    // Still a link: what the target holds next is what the settings file holds.
    write_file(target, R"({"mode":"hybrid"})");
    EXPECT_EQ(read_file(app.settings_file()), R"({"mode":"hybrid"})");
    EXPECT_EQ(testing::names_in(folder), testing::names_left_by_writes());
    EXPECT_EQ(testing::names_in(elsewhere), std::set<std::string>{"quillory.json"});

    set_read_only(target, true);
    auto outcome = settings_set(app, state, Json{{"mode", "manual"}});
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), platform::system_error_text(ERROR_ACCESS_DENIED));
    EXPECT_EQ(read_file(app.settings_file()), R"({"mode":"hybrid"})");
    EXPECT_EQ(testing::names_in(elsewhere), std::set<std::string>{"quillory.json"});
    set_read_only(target, false);
  }
}

}  // namespace
}  // namespace quillory
