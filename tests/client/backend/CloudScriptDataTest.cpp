/*
 * Checks the JSON text that CloudScriptData writes as the argument of a script call. A table
 * covers the value kinds, escaping, replacement of invalid UTF-8 and repeated keys; a second test
 * builds the same kind of data step by step with Add. The texts are compared character by
 * character, so order and spacing count as much as the values.
 */
#include "client/backend/CloudScriptData.h"

#include <gtest/gtest.h>

namespace {

struct JsonCase {
    const char* name;
    CloudScriptData data;
    const char* expected;
};

TEST(CloudScriptData, WritesCompactJsonInInsertionOrder) {
    const std::vector<JsonCase> cases = {
        {"empty dictionary", {}, "{}"},
        {"insertion order, not key order",
         {{"zeta", std::string("z")}, {"alpha", std::string("a")}},
         R"({"zeta":"z","alpha":"a"})"},
        {"each kind of value",
         {{"text", std::string("t")}, {"number", 42}, {"negative", -7}, {"yes", true}, {"no", false}},
         R"({"text":"t","number":42,"negative":-7,"yes":true,"no":false})"},
        {"largest and smallest integers",
         {{"max", INT32_MAX}, {"min", INT32_MIN}},
         R"({"max":2147483647,"min":-2147483648})"},
        // Call sites write texts as literals; a literal must stay a text, never become a boolean.
        {"text literals", {{"gameId", "g1"}, {"empty", ""}}, R"({"gameId":"g1","empty":""})"},
        {"list of texts",
         {{"messageIds", std::vector<std::string>{"m1", "m2"}}},
         R"({"messageIds":["m1","m2"]})"},
        {"empty list", {{"messageIds", std::vector<std::string>{}}}, R"({"messageIds":[]})"},
        {"a record travels as JSON text inside a text",
         {{"json", std::string(R"({"userName":"Ann","fullProfile":false})")}},
         R"({"json":"{\"userName\":\"Ann\",\"fullProfile\":false}"})"},
        {"quotes, backslashes and control characters are escaped",
         {{"t", std::string("a\"b\\c\nd")}},
         R"({"t":"a\"b\\c\nd"})"},
        {"non-ASCII text stays UTF-8", {{"name", std::string("Søren")}}, "{\"name\":\"Søren\"}"},
        {"bytes that are not UTF-8 become a replacement character",
         {{"name", std::string("a\xff")}},
         "{\"name\":\"a\xEF\xBF\xBD\"}"},
        {"a key added twice keeps its first place and the last value",
         {{"a", 1}, {"b", 2}, {"a", 3}},
         R"({"a":3,"b":2})"},
    };
    // The case name is printed with a failure, because the texts alone don't say which rule was
    // broken.
    for (const auto& c : cases) {
        EXPECT_EQ(c.data.ToJson(), c.expected) << c.name;
    }
}

// Adding gameId a second time overwrites "g1" with "g2" in its first place, so the size stays 2
// and playerId remains second. Keys are case-sensitive, which is why PlayerId is not found.
TEST(CloudScriptData, AddKeepsOrderAcrossCalls) {
    CloudScriptData data;
    data.Add("gameId", std::string("g1"));
    data.Add("playerId", std::string("p1"));
    data.Add("gameId", std::string("g2"));
    EXPECT_EQ(data.size(), 2u);
    EXPECT_TRUE(data.Contains("playerId"));
    EXPECT_FALSE(data.Contains("PlayerId"));
    EXPECT_EQ(data.ToJson(), R"({"gameId":"g2","playerId":"p1"})");
}

}  // namespace
