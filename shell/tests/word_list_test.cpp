/*
 * Checks that with_word appends the word after one space only when no whitespace-separated word
 * equals it, keeping the list's own spacing.
 */
#include "base/word_list.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(WordList, AddsTheWordOnlyWhereNoneOfTheListsWordsIsIt) {
  // A word that merely begins with the sought one, as in the last case, does not count.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "--process-per-site"},
      {"--no-sandbox", "--no-sandbox --process-per-site"},
      {"--process-per-site", "--process-per-site"},  // a restarted program's own flags
      {"--no-sandbox  --process-per-site\t--single-process", "--no-sandbox  --process-per-site\t--single-process"},
      {"--process-per-site-instance", "--process-per-site-instance --process-per-site"},
  };
  for (const auto& [list, expected] : cases) EXPECT_EQ(with_word(list, "--process-per-site"), expected) << list;
}

}  // namespace
}  // namespace quillory
