#pragma once
// What the fuzz targets share: reading structured values from the fuzzer's bytes, splitting a
// text into lines, and failing a property loudly (abort, so both libFuzzer and the replay test
// see it as a crash).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Prints what failed and the details, then aborts.
[[noreturn]] void Fail(std::string_view property, std::string_view details);
inline void Check(bool holds, std::string_view property, std::string_view details = {}) {
    if (!holds) Fail(property, details);
}

// The lines of a text ("\n" separated; a last empty line is dropped).
std::vector<std::string> SplitLines(std::string_view text);
// The texts in a list, one per line, for messages.
std::string JoinLines(const std::vector<std::string>& lines);

// Takes values off the front of the input; past the end every value is 0 or empty.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    std::size_t Left() const { return Empty() ? 0 : size_ - at_; }
    std::uint8_t Byte();
    bool Bool() { return (Byte() & 1) != 0; }
    // 0..max (max < 65536), from one byte when max < 256, two otherwise.
    int Below(int max);
    // Up to `max` bytes, the count read first.
    std::string Text(std::size_t max);
    std::string Rest();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace fuzz
