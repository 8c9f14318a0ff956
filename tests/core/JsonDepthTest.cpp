// The flat depth scan that every reader of outside JSON runs first.
#include "core/JsonDepth.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

TEST(JsonDepth, CountsBracketsOutsideStringsOnly) {
    struct Case {
        std::string text;
        int depth;
    } cases[] = {
        {"1", 0},
        {"[]", 1},
        {R"({"a":[1,{"b":[]}]})", 4},
        {R"(["[[[[", "]]"])", 1},
        {R"(["a\"[[[", {"k\\":[]}])", 3},  // an escaped quote stays in the string, an escaped backslash ends it
        {"[[]][[[]]]", 3},
        {"]]]][", 1},  // not JSON: an estimate, never below zero
    };
    for (const auto& c : cases) EXPECT_EQ(JsonDepth(c.text, 100), c.depth) << c.text;
}

TEST(JsonDepth, StopsPastTheLimit) {
    const std::string at = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(JsonDepthWithin(at));
    EXPECT_FALSE(JsonDepthWithin("[" + at + "]"));
    EXPECT_EQ(JsonDepth(std::string(1000000, '{')), kMaxJsonDepth + 1);
}

}  // namespace
}  // namespace core
