#pragma once

#include <string_view>

namespace core {

// Whether the UTF-8 text consists of one or more addresses of the shape
// word([-+.']word)*@word([-.]word)*.word([-.]word)* and nothing else (not even a blank),
// where a word character is a letter or decimal digit of any script, connecting punctuation
// or a non-spacing mark. The empty text is not valid.
bool EmailIsValid(std::string_view email);

}  // namespace core
