#pragma once
// The credential commands against the system's own store, step by step: the
// table that each system's store test runs first (linux/, windows/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "commands/credentials.h"
#include "fake_app.h"

namespace quillory::testing {

// Whether the system's store is a throwaway one that the test command put in
// place (a private keyring; Wine's scratch prefix). Tests of that store skip
// themselves otherwise, so that they never touch the store of whoever runs them.
inline bool throwaway_credential_store() { return std::getenv("QUILLORY_CREDENTIAL_STORE_TEST") != nullptr; }

namespace credential_steps {

inline const std::string kToken = "qx_native_" + std::string(64, 'a');
inline const std::string kOtherToken = "qx_native_" + std::string(32, 'B') + std::string(32, '7');

enum class Command { Get, Set, Clear };

struct Step {
  const char* name;
  Command command;
  bool other_app;  // the same user under another application identifier
  std::optional<std::string> argument;
  Json answer;
};

// Each step starts where the one before left the store.
inline const Step kSteps[] = {
    {"ClearAnythingLeftOver", Command::Clear, false, std::nullopt, true},
    {"NothingStored", Command::Get, false, std::nullopt, nullptr},
    {"ClearAnExpectedTokenWithNothingStored", Command::Clear, false, kToken, false},
    {"Store", Command::Set, false, kToken, nullptr},
    {"StoreForTheOtherApplication", Command::Set, true, kOtherToken, nullptr},
    {"ReadBack", Command::Get, false, std::nullopt, kToken},
    {"Replace", Command::Set, false, kOtherToken, nullptr},
    {"ReadTheReplacementInItsCase", Command::Get, false, std::nullopt, kOtherToken},
    {"ClearAnotherToken", Command::Clear, false, kToken, false},
    {"ClearTheEmptyText", Command::Clear, false, "", false},
    {"StillStored", Command::Get, false, std::nullopt, kOtherToken},
    {"ClearTheStoredToken", Command::Clear, false, kOtherToken, true},
    {"Gone", Command::Get, false, std::nullopt, nullptr},
    {"TheOtherApplicationKeepsItsOwn", Command::Get, true, std::nullopt, kOtherToken},
    {"ClearWithNothingExpected", Command::Clear, true, std::nullopt, true},
    {"ClearWithNothingExpectedAndNothingStored", Command::Clear, true, std::nullopt, true},
    {"TheOtherIsGoneToo", Command::Get, true, std::nullopt, nullptr},
};

inline Result<Json> run(const Step& step, fw::App& app, NativeState& state) {
  if (step.command == Command::Get) return credential_get(app, state);
  if (step.command == Command::Set) {
    auto stored = credential_set(app, state, *step.argument);
    if (!stored.ok()) return stored.failure();
    return Json(nullptr);
  }
  auto cleared = credential_clear(app, state, step.argument);
  if (!cleared.ok()) return cleared.failure();
  return Json(cleared.value());
}

}  // namespace credential_steps

// Leaves nothing stored for either application.
inline void run_credential_steps() {
  FakeApp app, other_app;
  other_app.app_identifier = "app.quillory.other";
  NativeState state;
  for (const auto& step : credential_steps::kSteps) {
    SCOPED_TRACE(step.name);
    auto answer = credential_steps::run(step, step.other_app ? other_app : app, state);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), step.answer);
  }
}

}  // namespace quillory::testing
