// A page's call as the dispatcher meets it: a command name and the arguments'
// text, decoded the way the page channel does, then run against a fake
// application that runs its background work in place, whose bridge is absent,
// whose credential store lives in memory and whose configuration folder is
// scratch space. Every call of the table is answered exactly once, with a value
// or a message the page can read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commands/dispatch.h"
#include "fake_app.h"
#include "fake_credential_store.h"

namespace {

using quillory::Json;

void require(bool holds) {
  if (!holds) std::abort();
}

struct Answers {
  int count = 0;
  quillory::fw::Reply reply;
};

// Runs the runtime's work in place, so that every answer is in before the checks.
class InPlaceApp : public quillory::testing::FakeApp {
 public:
  quillory::Status spawn(std::function<void()> work) override {
    work();
    return quillory::success();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InPlaceApp app;
  static quillory::testing::FakeCredentialStore store;

  // The first line is the command's name, the rest the arguments' text.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto feed = input.find('\n');
  const std::string_view name = input.substr(0, feed);
  const std::string_view text = feed == std::string_view::npos ? std::string_view() : input.substr(feed + 1);

  auto answers = std::make_shared<Answers>();
  quillory::fw::Call call{
      .name = std::string(name),
      .args = quillory::parse_json(text).value_or(Json(Json::value_t::discarded)),
      .window = "main",
      .respond =
          [answers](quillory::fw::Reply reply) {
            ++answers->count;
            answers->reply = std::move(reply);
          },
  };
  quillory::NativeState state;
  const bool known = quillory::dispatch_command(app, state, call);

  // The restart never answers: the process starts anew.
  require(answers->count == (known && call.name != "restart_app" ? 1 : 0));
  if (answers->count > 0) {
    require(answers->reply.ok || answers->reply.value.is_string());
    (void)quillory::to_compact_json(answers->reply.value);
  }

  // Nothing piles up from one call to the next.
  app.events.clear();
  app.trays.clear();
  app.shortcut_service.calls.clear();
  store.secrets.clear();
  return 0;
}
