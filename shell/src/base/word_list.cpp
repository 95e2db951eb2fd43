/*
 * Appends a word to a list split by spaces or tabs, but only when no whole word equals it; a
 * longer word that contains it does not count.
 */
#include "base/word_list.h"

#include <algorithm>

namespace quillory {

std::string with_word(std::string_view list, std::string_view word) {
  constexpr std::string_view kSpace = " \t";
  for (std::size_t at = 0; (at = list.find_first_not_of(kSpace, at)) != std::string_view::npos;) {
    const std::size_t end = std::min(list.find_first_of(kSpace, at), list.size());
    if (list.substr(at, end - at) == word) return std::string(list);
    at = end;
  }
  std::string joined(list);
  // An empty list gets no leading space: "" with "b" gives "b".
  if (!joined.empty()) joined += ' ';
  return joined += word;
}

}  // namespace quillory
