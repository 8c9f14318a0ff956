// The request bodies' fast reader against nlohmann's parser alone: the same value (types
// included) for every good body, the same refusal for every bad one.
#include "server/service/JsonBody.h"

#include <gtest/gtest.h>

#include <string>

namespace server {
namespace {

using Json = nlohmann::ordered_json;

// Equal dumps hide a difference of kind (0 unsigned against 0 signed, 1 against 1.0 both dump
// apart anyway): walk the types too.
void ExpectSameTree(const Json& a, const Json& b) {
    // A fatal assertion returns from this call only, so a mismatch in one branch does not stop the
    // callers from comparing the rest.
    ASSERT_EQ(a.type(), b.type()) << a.dump() << " against " << b.dump();
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size());
        // The two iterators move in step, which the size check above makes possible without
        // running past b's end. Members keep their order in ordered_json, so a different order
        // fails too.
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
            EXPECT_EQ(ia.key(), ib.key());
            ExpectSameTree(ia.value(), ib.value());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) ExpectSameTree(a[i], b[i]);
    } else if (!a.is_discarded()) {
        EXPECT_EQ(a.dump(), b.dump());
    }
}

// Nested(3) gives "[[[]]]": the depth counts the arrays, the innermost being empty.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonBody, ReadsEveryBodyAsTheTreeReaderDoes) {
    // The good and bad groups only guide the reader; the loop checks that both parsers agree, not
    // which verdict they give. The integers sit on both sides of the 64-bit limits, where the kind
    // of number changes: 18446744073709551615 still fits an unsigned value, one more does not. The
    // explicit length 9 keeps the raw NUL byte, where a plain literal would end.
    const std::string kBodies[] = {
        // good
        R"({"service":"script","operation":"RUN","data":{"scriptName":"read/getGameData","scriptData":{"matchId":"m-01","playerId":"p"}}})",
        R"({"a":0,"b":-0,"c":-1,"d":18446744073709551615,"e":9223372036854775807,"f":-9223372036854775808})",
        R"({"big":18446744073709551616,"neg":-9223372036854775809,"f":1.5,"g":-0.0,"h":1e2,"i":1E-7})",
        R"({"t":true,"f":false,"n":null,"s":"","list":[1,"two",[3],{"four":4}],"o":{}})",
        R"({"a":1,"b":2,"a":3})",  // a repeated member
        R"(  {"ws" : [ 1 , 2 ] }  )",
        "{\"esc\":\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9 \\ud83c\\udfb2 \\u0000\"}",
        "{\"utf8\":\"Åse 名前 🎲\"}",
        "\xef\xbb\xbf{\"bom\":1}",
        "[]", "\"text\"", "12", "null",
        "{\"deep\":" + Nested(40) + "}",
        Nested(64), Nested(65),
        // bad
        "", " ", "{", "{\"a\":}", "{\"a\":1,}", "[1,]", "{'a':1}", "{\"a\":1} x", "{\"a\":1}{}",
        "{\"a\":01}", "{\"a\":1.}", "{\"a\":.5}", "{\"a\":1e400}", "{\"a\":NaN}", "{\"a\":tru}",
        "{\"a\":\"\\ud800\"}", "{\"a\":\"\\udc00x\"}", "{\"a\":\"\\x\"}", "{\"a\":\"line\nbreak\"}",
        "{\"a\":\"\xff\"}", "{\"a\":\"\xe2\x82\"}", "{\"a\":\"\xed\xa0\x80\"}", std::string("{\"a\":\"\0\"}", 9),
        Nested(200),
    };
    for (const auto& body : kBodies) {
        SCOPED_TRACE(body.substr(0, 80));
        const Json tree = JsonBody::ParseTree(body);
        const Json fast = JsonBody::Parse(body);
        EXPECT_EQ(fast.is_discarded(), tree.is_discarded());
        ExpectSameTree(fast, tree);
    }
}

TEST(JsonBody, RefusesNestingDeeperThanTheLimit) {
    // The limit itself is still accepted and one level more is refused, which pins the boundary
    // exactly.
    EXPECT_FALSE(JsonBody::Parse(Nested(JsonBody::kMaxDepth)).is_discarded());
    EXPECT_TRUE(JsonBody::Parse(Nested(JsonBody::kMaxDepth + 1)).is_discarded());
    EXPECT_TRUE(JsonBody::ParseTree(Nested(JsonBody::kMaxDepth + 1)).is_discarded());
    // A reader that recursed once per level without checking the depth could exhaust its stack
    // here.
    EXPECT_TRUE(JsonBody::Parse(Nested(100000)).is_discarded());
}

TEST(JsonBody, ReadsALargeBodyAsTheTreeReaderDoes) {
    std::string big = "{\"list\":[";
    for (int i = 0; i < 20000; ++i) big += std::to_string(i) + ",";
    // The closing 0 follows the loop's last comma. Without it both parsers would refuse the body,
    // and two discarded values compare as equal, so the test would pass without reading the list.
    big += "0]}";
    ExpectSameTree(JsonBody::Parse(big), JsonBody::ParseTree(big));
}

}  // namespace
}  // namespace server
