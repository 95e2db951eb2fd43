// The program file's resources, read back from a test executable that carries
// them: version information, the icon group and its default window icon, and
// the manifest.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/program_icon.h"

namespace quillory::platform {
namespace {

// The version resource of the running executable, or an empty block when its size is zero or
// GetFileVersionInfoW fails.
std::vector<unsigned char> version_information() {
  wchar_t file[MAX_PATH];
  GetModuleFileNameW(nullptr, file, MAX_PATH);
  std::vector<unsigned char> block(GetFileVersionInfoSizeW(file, nullptr));
  if (block.empty() || !GetFileVersionInfoW(file, 0, static_cast<DWORD>(block.size()), block.data())) block.clear();
  return block;
}

// A value inside block found by VerQueryValueW. The pointer points into block, so block must
// outlive it; null when the value is absent or empty.
template <class T>
const T* query(std::vector<unsigned char>& block, const wchar_t* path) {
  void* value = nullptr;
  UINT size = 0;
  if (!VerQueryValueW(block.data(), path, &value, &size) || size == 0) return nullptr;
  return static_cast<const T*>(value);
}

// A resource of this executable, as bytes.
std::string resource(const wchar_t* type, int id) {
  // A null module means this executable; a missing resource gives an empty string.
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
  if (!found) return {};
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  return std::string(bytes, SizeofResource(nullptr, found));
}

TEST(ProgramResources, VersionInformationNamesQuillory012InUsEnglish) {
  auto block = version_information();
  ASSERT_FALSE(block.empty());
  // The root path gives the fixed file information.
  const auto* fixed = query<VS_FIXEDFILEINFO>(block, L"\\");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 0));  // 0.1
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 2));  // .2.0
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 0));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 2));

  const auto* language = query<WORD>(block, L"\\VarFileInfo\\Translation");
  ASSERT_NE(language, nullptr);
  // 1033 is the language, and the key 040904b0 below starts with the same language in hexadecimal,
  // 0409.
  EXPECT_EQ(language[0], 1033);

  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"CompanyName", L"quillory"}, {L"FileDescription", L"Quillory"}, {L"FileVersion", L"0.1.2"},
      {L"ProductName", L"Quillory"}, {L"ProductVersion", L"0.1.2"},
  };
  for (const auto& [key, expected] : strings) {
    const auto* value = query<wchar_t>(block, (std::wstring(L"\\StringFileInfo\\040904b0\\") + key).c_str());
    ASSERT_NE(value, nullptr) << key;
    EXPECT_STREQ(value, expected);
  }
}

TEST(ProgramResources, TheIconGroupHoldsOne256PixelPngImage) {
  const std::string group = resource(RT_GROUP_ICON, kProgramIconId);
  // A 6-byte header (reserved, type, count) and one 14-byte entry: width and height bytes at 6 and
  // 7, planes at 10, bit count at 12, byte count at 14 to 17, and the image's resource id at 18.
  ASSERT_EQ(group.size(), 6u + 14u);  // the header and one entry
  // Reads a little-endian 16-bit value at a byte offset.
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned char>(group[at]) | static_cast<unsigned char>(group[at + 1]) << 8;
  };
  EXPECT_EQ(word(2), 1);    // an icon
  EXPECT_EQ(word(4), 1);    // one image
  EXPECT_EQ(word(6), 0);    // 256 x 256
  EXPECT_EQ(word(10), 1);   // one plane
  EXPECT_EQ(word(12), 32);  // bits per pixel
  const std::string image = resource(RT_ICON, word(18));
  // The entry's 32-bit byte count, low word at 14 and high at 16, must equal the size of the
  // RT_ICON resource it names.
  EXPECT_EQ(static_cast<std::size_t>(word(14) | word(16) << 16), image.size());
  // The image starts with the PNG signature.
  EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1A\n");
}

// Rows follow one another, four bytes per pixel, so for width 256 pixel (1, 2) starts at (2 * 256
// + 1) * 4 = 2052. y is widened to size_t before multiplying.
std::array<int, 4> pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const auto* p = &image.rgba[(std::size_t{y} * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(ProgramResources, TheDefaultWindowIconIsTheIconAtTheSystemSizeInRgba) {
  auto icon = default_window_icon();
  ASSERT_TRUE(icon);
  // The icon is sized to the system's large icon metrics, SM_CXICON by SM_CYICON.
  EXPECT_EQ(icon->width, static_cast<std::uint32_t>(GetSystemMetrics(SM_CXICON)));
  EXPECT_EQ(icon->height, static_cast<std::uint32_t>(GetSystemMetrics(SM_CYICON)));
  ASSERT_EQ(icon->rgba.size(), std::size_t{icon->width} * icon->height * 4);
  EXPECT_EQ(pixel(*icon, 0, 0)[3], 0) << "the rounded corner is transparent";
  EXPECT_EQ(pixel(*icon, icon->width / 2, icon->height / 2)[3], 255);
}

TEST(ProgramResources, AtItsOwnSizeTheIconHasThePngsPixels) {
  // At the image's own size, the sampled pixels are compared exactly.
  auto icon = load_program_icon(256, 256);
  ASSERT_TRUE(icon.ok()) << icon.error();
  ASSERT_EQ(icon.value().width, 256u);
  ASSERT_EQ(icon.value().height, 256u);
  const std::array<int, 4> clear = {0, 0, 0, 0}, ground = {17, 24, 23, 255}, ink = {213, 188, 137, 255};
  const struct {
    std::uint32_t x, y;
    std::array<int, 4> rgba;
  } samples[] = {
      {0, 0, clear},      {255, 255, clear},  // corners
      {128, 20, ground},  {101, 194, ink},    // the foot of the q's stem…
      {154, 194, ground}, {101, 61, ground},  // …neither mirrored nor upside down
      {162, 134, ink},                        // the x
  };
  for (const auto& s : samples) EXPECT_EQ(pixel(icon.value(), s.x, s.y), s.rgba) << s.x << "," << s.y;
}

TEST(ProgramResources, TheManifestAsksForCommonControlsSix) {
  // Resource id 1 is the one Windows reads as an executable's manifest at process start.
  const std::string manifest = resource(RT_MANIFEST, 1);
  // Plain substring checks: each attribute text must appear somewhere in the manifest.
  for (const char* part :
       {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"", "processorArchitecture=\"*\""}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace quillory::platform
