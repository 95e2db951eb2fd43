/*
 * Checks settings_set and settings_get against a FakeApp's configuration folder. settings_set
 * refuses anything but a JSON object whose compact form, with keys sorted by byte, fits in 16000
 * bytes, and a refusal leaves both state.current_settings and the file untouched. An accepted
 * value goes into memory and stays there even when writing the file fails. settings_get hands back
 * the file's raw text as a JSON string, or null when there is no file, or the read error's text.
 */
#include "commands/settings_file.h"

#include <gtest/gtest.h>

#include "fake_app.h"
#include "system_probe.h"

namespace quillory {
namespace {

using testing::FakeApp;
using testing::read_file;
using testing::write_file;

// Dereferences without a check, so it is only for literals known to parse.
Json parse(const std::string& text) { return *parse_json(text); }

struct FormCase {
  const char* name;
  const char* given;
  const char* stored;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(SettingsFileForm, StoresTheCompactSortedForm) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(settings_set(app, state, parse(GetParam().given)).ok());
  EXPECT_EQ(read_file(app.settings_file()), GetParam().stored);
  // Memory holds the stored form, not the given one, and get returns the file's text itself as a
  // string.
  EXPECT_EQ(state.current_settings.copy(), parse(GetParam().stored));
  auto text = settings_get(app);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), Json(GetParam().stored));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileForm,
    ::testing::Values(FormCase{"KeysInByteOrderArraysKept", R"({"b":[3,1,2],"a":1})", R"({"a":1,"b":[3,1,2]})"},
                      FormCase{"PauseWhileTypingBeforePaused", R"({"paused":true,"pauseWhileTyping":false})",
                               R"({"pauseWhileTyping":false,"paused":true})"},
                      FormCase{"UpperCaseBeforeLowerCase", R"({"a":1,"Z":{"y":2,"x":1}})",
                               R"({"Z":{"x":1,"y":2},"a":1})"},
                      FormCase{"EscapesOnlyQuoteBackslashAndControls", R"({"s":"a\nb\t\u0001\u001f\"\\"})",
                               R"({"s":"a\nb\t\u0001\u001f\"\\"})"},
                      FormCase{"NonAsciiSlashAndDelRaw", "{\"s\":\"\\u00e9/\\u007f\"}", "{\"s\":\"\xC3\xA9/\x7F\"}"},
                      FormCase{"EmptyObject", "{}", "{}"},
                      FormCase{"IntegersStayIntegers", R"({"count":3,"delayMs":900,"minimumConfidence":0.9,"n":-5})",
                               R"({"count":3,"delayMs":900,"minimumConfidence":0.9,"n":-5})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each non-object value is refused before memory or the folder changes: the earlier settings stay
// and no file appears.
TEST(SettingsFile, RefusesAnythingButAnObject) {
  for (const char* value : {"null", "[]", "\"x\"", "5", "true"}) {
    FakeApp app;
    NativeState state;
    state.current_settings.replace(parse(R"({"mode":"manual"})"));
    auto outcome = settings_set(app, state, parse(value));
    ASSERT_FALSE(outcome.ok()) << value;
    EXPECT_EQ(outcome.error(), "Invalid settings");
    EXPECT_EQ(state.current_settings.copy(), parse(R"({"mode":"manual"})"));
    EXPECT_FALSE(std::filesystem::exists(app.settings_file()));
  }
}

// {"s":"…"} is 8 bytes around the string.
Json settings_of_size(std::size_t bytes, const std::string& unit = "a") {
  // Requires bytes of at least 8. Whole units are added while they fit, then the rest is padded
  // with 'a'. For 16001 bytes of a two-byte unit, 7996 units make 15992 bytes, one 'a' makes
  // 15993, and the 8 surrounding bytes bring the total to 16001.
  std::string s;
  while (s.size() + unit.size() <= bytes - 8) s += unit;
  s.append(bytes - 8 - s.size(), 'a');
  return Json{{"s", s}};
}

// The limit counts bytes of the stored form, not characters: 16000 bytes made of two-byte units
// pass, and the exact file size shows no trailing newline is added. One byte more fails for both
// kinds of text, with the file and memory unchanged.
TEST(SettingsFile, LimitIsSixteenThousandBytesOfUtf8) {
  FakeApp app;
  NativeState state;
  ASSERT_TRUE(settings_set(app, state, settings_of_size(16000, "\xC3\xA9")).ok());
  EXPECT_EQ(read_file(app.settings_file()).size(), 16000u);

  const std::string before = read_file(app.settings_file());
  const Json in_memory = state.current_settings.copy();
  for (const Json& too_big : {settings_of_size(16001), settings_of_size(16001, "\xC3\xA9")}) {
    auto outcome = settings_set(app, state, too_big);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), "Invalid settings");
    EXPECT_EQ(read_file(app.settings_file()), before);
    EXPECT_EQ(state.current_settings.copy(), in_memory);
  }
}

// Reading also creates the configuration folder when it is missing.
TEST(SettingsFile, GetAnswersNullWithoutAFileAndCreatesTheFolder) {
  FakeApp app;
  auto text = settings_get(app);
  ASSERT_TRUE(text.ok());
  EXPECT_TRUE(text.value().is_null());
  EXPECT_TRUE(std::filesystem::is_directory(app.config_folder_result.value()));
}

// Get does not check that the text is JSON and keeps its white space. Text that is not UTF-8 fails
// with the stream's error, and a folder in the file's place gives the platform's read error.
TEST(SettingsFile, GetReturnsTheTextUnchangedOrTheReadError) {
  FakeApp app;
  write_file(app.settings_file(), " not json\n");
  EXPECT_EQ(settings_get(app).value(), Json(" not json\n"));

  write_file(app.settings_file(), "{\"s\":\"\xFF\"}");
  auto invalid = settings_get(app);
  ASSERT_FALSE(invalid.ok());
  EXPECT_EQ(invalid.error(), "stream did not contain valid UTF-8");

  std::filesystem::remove(app.settings_file());
  std::filesystem::create_directory(app.settings_file());
  auto folder = settings_get(app);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), testing::system_texts().read_of_a_folder);
}

// Unlike a refused value, a valid value that cannot be written still replaces the settings in
// memory.
TEST(SettingsFile, AFailedWriteKeepsTheNewSettingsInMemory) {
  FakeApp app;
  NativeState state;
  std::filesystem::create_directories(app.settings_file());  // the file's place is taken by a folder
  auto outcome = settings_set(app, state, parse(R"({"mode":"hybrid"})"));
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), testing::system_texts().replace_of_a_folder);
  EXPECT_EQ(state.current_settings.copy(), parse(R"({"mode":"hybrid"})"));
  // No temporary file is left beside it.
  EXPECT_EQ(testing::names_in(app.config_folder_result.value()), testing::names_left_by_writes());
}

// Plants a cut-off temporary file where a killed write would leave one. The next write must
// succeed over it and leave no extra file.
TEST(SettingsFile, AWriteTakesOverWhatAKilledWriteLeftBehind) {
  FakeApp app;
  NativeState state;
  auto partial = app.settings_file();
  partial += ".partial";
  write_file(partial, "{\"mode\":\"hyb");  // cut off mid-write
  ASSERT_TRUE(settings_set(app, state, parse(R"({"mode":"manual"})")).ok());
  EXPECT_EQ(parse(read_file(app.settings_file())), parse(R"({"mode":"manual"})"));
  EXPECT_EQ(testing::names_in(app.config_folder_result.value()), testing::names_left_by_writes());
}

// A file where the folder belongs fails both the write and get, yet memory still takes the new
// settings.
TEST(SettingsFile, AnUnusableFolderFailsWithTheSystemText) {
  FakeApp app;
  NativeState state;
  write_file(app.config_folder_result.value(), "a file where the folder belongs");
  auto outcome = settings_set(app, state, parse(R"({"mode":"hybrid"})"));
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error(), testing::system_texts().folder_over_a_file);
  EXPECT_EQ(state.current_settings.copy(), parse(R"({"mode":"hybrid"})"));
  EXPECT_FALSE(settings_get(app).ok());
}

}  // namespace
}  // namespace quillory
