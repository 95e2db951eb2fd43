// The built page's script, raw and compressed with brotli at its highest quality
// (as the program embeds it), against the 266,881 bytes raw and 76,789 bytes
// brotli of the script asset it is measured against. Target: smaller on both.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "brotli_compress.h"

namespace {

constexpr double kPeerRaw = 266881;
constexpr double kPeerBrotli = 76789;

}  // namespace

int main() {
  const std::filesystem::path assets = std::filesystem::path(QUILLORY_PAGE_DIR) / "assets";
  std::string script;
  int files = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(assets, error)) {
    if (entry.path().extension() != ".js") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    script.append(std::istreambuf_iterator<char>(in), {});
    ++files;
  }
  if (files != 1) {
    std::fprintf(stderr, "Expected the page's one script in %s, found %d\n", assets.c_str(), files);
    return 1;
  }
  const auto brotli = brotli_compress(script);
  if (!brotli) {
    std::fprintf(stderr, "The script could not be compressed\n");
    return 1;
  }
  std::printf("page script raw: %zu bytes against %.0f, ratio %.2f (target under 1.0)\n", script.size(), kPeerRaw,
              static_cast<double>(script.size()) / kPeerRaw);
  const std::size_t compressed = brotli->size();
  std::printf("page script brotli: %zu bytes against %.0f, ratio %.2f (target under 1.0)\n", compressed, kPeerBrotli,
              static_cast<double>(compressed) / kPeerBrotli);
  return 0;
}
