// The settings file as start-up meets it: whatever the file holds, set-up
// succeeds and the settings in effect are the file's object or the empty one,
// and they write back to text that reads as the same object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/utf8.h"
#include "commands/setup.h"
#include "fake_app.h"

namespace {

using quillory::Json;

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quillory::testing::FakeApp app;
  const std::string text(reinterpret_cast<const char*>(data), size);
  quillory::testing::write_file(app.settings_file(), text);

  quillory::NativeState state;
  require(quillory::setup_app(app, state).ok());
  app.trays.clear();

  const Json settings = state.current_settings.copy();
  require(settings.is_object());
  auto expected = quillory::platform::is_valid_utf8(text) ? quillory::parse_json(text) : std::nullopt;
  require(settings == (expected && expected->is_object() ? *expected : Json::object()));

  auto again = quillory::parse_json(quillory::to_compact_json(settings));
  require(again && *again == settings);
  return 0;
}
