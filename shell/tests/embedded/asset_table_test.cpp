/*
 * Checks the embedded asset table against the built page folder and the lookup that decompresses
 * its brotli entries. Also checks how a content security policy is put into the page's HTML. Each
 * lookup takes an exact key and returns the decoded bytes or nothing.
 */
#include "embedded/asset_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "framework/content_policy.h"
#include "scratch_folder.h"

namespace quillory::fw {
namespace {

namespace fs = std::filesystem;

TEST(AssetTable, EveryBuiltFileComesBackExactly) {
  const fs::path page = QUILLORY_PAGE_DIR;
  std::set<std::string> built;
  // Keys are "/" plus the path relative to the page folder with forward slashes. The final set
  // comparison also rules out entries that have no built file.
  for (const auto& entry : fs::recursive_directory_iterator(page)) {
    if (!entry.is_regular_file()) continue;
    const std::string key = "/" + fs::relative(entry.path(), page).generic_string();
    built.insert(key);
    auto bytes = lookup_asset(embedded_assets(), key);
    ASSERT_TRUE(bytes.has_value()) << key;
    EXPECT_EQ(*bytes, testing::read_file(entry.path())) << key;
  }
  std::set<std::string> keys;
  for (const Asset& a : embedded_assets()) keys.insert(std::string(a.key));
  EXPECT_EQ(keys, built);
}

TEST(AssetTable, HoldsThePageShellScriptStyleAndTwoFonts) {
  int scripts = 0, sheets = 0, fonts = 0;
  for (const Asset& a : embedded_assets()) {
    scripts += a.key.starts_with("/assets/index-") && a.key.ends_with(".js");
    sheets += a.key.starts_with("/assets/index-") && a.key.ends_with(".css");
    fonts += a.key.starts_with("/assets/dm-sans-latin") && a.key.ends_with(".woff2");
  }
  // Five entries: the index page, one script, one stylesheet and two fonts.
  EXPECT_EQ(embedded_assets().size(), 5u);
  EXPECT_EQ(scripts, 1);
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(fonts, 2);
  EXPECT_TRUE(lookup_asset(embedded_assets(), "/index.html").has_value());
}

TEST(AssetTable, UnknownKeysGiveNothing) {
  // Lookup does no normalising: a missing leading slash, the root, another case or a query string
  // all miss.
  for (const char* key : {"", "/", "index.html", "/missing.js", "/INDEX.HTML", "/index.html?x"}) {
    EXPECT_FALSE(lookup_asset(embedded_assets(), key).has_value()) << key;
  }
}

std::vector<std::uint8_t> brotli(const std::string& data) {
  // The buffer is sized for the worst case, then shrunk to the size the encoder reports.
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()));
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                        reinterpret_cast<const std::uint8_t*>(data.data()), &size, out.data());
  out.resize(size);
  return out;
}

TEST(AssetTable, DecompressesLargeFilesAndRefusesBrokenStreams) {
  std::string large;
  for (int i = 0; large.size() < 100000; ++i) large += std::to_string(i * 7919) + ' ';
  const auto good = brotli(large);
  // A truncated stream, a stream with a trailing byte and bytes that form no stream at all must
  // each give nothing rather than partial data.
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
  auto trailing = good;
  trailing.push_back(0);
  const std::vector<std::uint8_t> garbage = {0xFF, 0x13, 0x37, 0x00, 0x42};
  const Asset table[] = {{"/good", good}, {"/cut", cut}, {"/trailing", trailing}, {"/garbage", garbage}};

  EXPECT_EQ(lookup_asset(table, "/good"), large);
  EXPECT_EQ(lookup_asset(table, "/good"), large) << "every lookup decompresses afresh";
  for (const char* broken : {"/cut", "/trailing", "/garbage"}) EXPECT_FALSE(lookup_asset(table, broken)) << broken;
}

TEST(ContentPolicy, ComesFirstInTheHead) {
  // The meta tag goes straight after the opening head tag, or at the very start when there is no
  // head.
  EXPECT_EQ(with_policy("<html><head><title>t</title></head></html>", "default-src 'self'"),
            "<html><head><meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'\">"
            "<title>t</title></head></html>");
  EXPECT_EQ(with_policy("<p>no head</p>", "x"),
            "<meta http-equiv=\"Content-Security-Policy\" content=\"x\"><p>no head</p>");
}

}  // namespace
}  // namespace quillory::fw
