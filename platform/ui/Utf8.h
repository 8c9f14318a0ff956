#pragma once
// UTF-8 helpers for text editing: code-point steps, counting and repair.

#include <cstddef>
#include <string>
#include <string_view>

namespace ui::utf8 {

// Invalid sequences (bad bytes, overlongs, surrogates, truncated tails) become U+FFFD.
std::string Sanitize(std::string_view text);
std::size_t CountCodePoints(std::string_view text);
// Byte offset of the code point boundary before / after `at` (clamped to the text).
std::size_t Previous(std::string_view text, std::size_t at);
std::size_t Next(std::string_view text, std::size_t at);
// Byte offset after the first `count` code points.
std::size_t OffsetOfCodePoint(std::string_view text, std::size_t count);

}  // namespace ui::utf8
