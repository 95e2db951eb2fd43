#pragma once
#include <string>
#include <string_view>

namespace quillory {

// A list of words parted by spaces with the word at its end, unless one of its
// words is that word already: then the list as it stands.
std::string with_word(std::string_view list, std::string_view word);

}  // namespace quillory
