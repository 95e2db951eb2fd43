/*
 * Checks the results and exact messages of Arguments when an argument is present, absent, null or
 * of the wrong type, and when the arguments are not an object at all.
 */
#include "commands/arguments.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Each kind against absent, null and ill-typed values.
TEST(Arguments, KindsDecodeAsTheTableSays) {
  // One key of each JSON kind: a string, a boolean, a null and a number.
  const Json args = {{"s", "text"}, {"b", true}, {"n", nullptr}, {"five", 5}};
  const Arguments a("apply_text", args);

  EXPECT_EQ(a.string("s").value(), "text");
  EXPECT_EQ(a.string("absent").error(), "Command apply_text is missing its argument absent");
  EXPECT_EQ(a.string("n").error(), "Command apply_text needs a string for its argument n");
  EXPECT_EQ(a.string("b").error(), "Command apply_text needs a string for its argument b");

  EXPECT_TRUE(a.boolean("b").value());
  EXPECT_EQ(a.boolean("s").error(), "Command apply_text needs a boolean for its argument s");
  EXPECT_EQ(a.boolean("n").error(), "Command apply_text needs a boolean for its argument n");
  EXPECT_EQ(a.boolean("absent").error(), "Command apply_text is missing its argument absent");

  EXPECT_EQ(a.optional_string("s").value(), "text");
  // The optional readers treat an absent key and a null value alike, as no value, but still reject
  // other types.
  EXPECT_FALSE(a.optional_string("absent").value().has_value());
  EXPECT_FALSE(a.optional_string("n").value().has_value());
  EXPECT_EQ(a.optional_string("five").error(), "Command apply_text needs a string or null for its argument five");

  EXPECT_EQ(a.optional_boolean("b").value(), true);
  EXPECT_FALSE(a.optional_boolean("n").value().has_value());
  EXPECT_FALSE(a.optional_boolean("s").ok());

  // value() gives back any present JSON, null included, and fails only when the key is missing.
  EXPECT_EQ(a.value("n").value(), nullptr);
  EXPECT_EQ(a.value("five").value(), 5);
  EXPECT_FALSE(a.value("absent").ok());
}

TEST(Arguments, ArgumentsThatAreNotAnObjectHaveNoKeys) {
  // Null, an array and a bare string all behave as an empty object, so every key is missing.
  for (const Json& args : {Json(nullptr), Json::array({1}), Json("settings")}) {
    const Arguments a("settings_set", args);
    EXPECT_EQ(a.value("settings").error(), "Command settings_set is missing its argument settings");
    EXPECT_FALSE(a.optional_string("token").value().has_value());
  }
}

}  // namespace
}  // namespace quillory
