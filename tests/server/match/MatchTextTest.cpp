// The stored match's fast text form against nlohmann's: the same bytes written, the same match
// read, the same damaged records refused.
#include "server/match/MatchText.h"

#include <gtest/gtest.h>

#include <functional>

#include "MatchFixture.h"
#include "server/match/JsonWriter.h"

namespace server::match {
namespace {

// Match values are compared through this text, so two matches count as the same when the document
// tree writes the same bytes for both.
std::string OldText(const Match& m) { return MatchToJson(m).dump(); }

TEST(MatchText, WritesTheBytesOfTheDocumentTreeAndReadsBackTheSameMatch) {
    for (const auto& [name, m] : testing::SampleMatches()) {
        SCOPED_TRACE(name);
        const std::string text = MatchToText(m);
        EXPECT_EQ(text, OldText(m));
        const Match fast = MatchFromText(text);
        const Match slow = MatchFromJson(nlohmann::json::parse(text));
        EXPECT_EQ(OldText(fast), OldText(slow));
        // Closes the round trip. A member that both readers dropped would still pass the
        // comparison above, but here it would be missing from the rewritten text.
        EXPECT_EQ(OldText(fast), text);
    }
}

TEST(MatchText, ReadsARecordStoredBeforeDrawsWereRevealedAndIgnoresUnknownMembers) {
    nlohmann::json old = MatchToJson(testing::SmallMatch());
    old.erase("revealed");
    // The braces make a JSON array, so the text reader has to step over a nested value, not just a
    // single number or string.
    old["someday"] = {1, 2};
    const Match m = MatchFromText(old.dump());
    EXPECT_EQ(m.revealed, 0);
    EXPECT_EQ(OldText(m), OldText(MatchFromJson(old)));
}

// Each case damages its own copy of a good record. The tree reader is checked as well, which shows
// that the damage really is something the older path refuses.
TEST(MatchText, RefusesWhatTheTreeReaderRefuses) {
    const nlohmann::json good = MatchToJson(testing::SmallMatch());
    const std::pair<const char*, std::function<void(nlohmann::json&)>> kDamaged[] = {
        {"a missing member", [](nlohmann::json& j) { j.erase("owner"); }},
        {"a missing player member", [](nlohmann::json& j) { j["players"][1].erase("rack"); }},
        {"a number as text", [](nlohmann::json& j) { j["league"] = "3"; }},
        {"text as a number", [](nlohmann::json& j) { j["id"] = 7; }},
        {"a malformed board tile", [](nlohmann::json& j) { j["board"][0] = "16,0,1"; }},
        {"a malformed bag tile", [](nlohmann::json& j) { j["bag"][0] = "x"; }},
        {"one player", [](nlohmann::json& j) { j["players"].erase(1); }},
        {"players not a list", [](nlohmann::json& j) { j["players"] = "ab"; }},
        {"not an object", [](nlohmann::json& j) { j = nlohmann::json::array(); }},
    };
    for (const auto& [name, damage] : kDamaged) {
        SCOPED_TRACE(name);
        nlohmann::json j = good;
        damage(j);
        // The library's base exception is expected, so parse, type and range errors all count and
        // the two readers need not throw the same kind.
        EXPECT_THROW(MatchFromJson(j), nlohmann::json::exception);
        EXPECT_THROW(MatchFromText(j.dump()), nlohmann::json::exception);
    }
    // Text cut off after a key can't be one of the cases above, because those start from a
    // document that is already parsed.
    EXPECT_THROW(MatchFromText("{\"id\":"), nlohmann::json::exception);
}

TEST(JsonWriter, WritesWhatDumpWrites) {
    JsonWriter out;
    out.BeginObject();
    out.Member("text", "a \"b\" \\ \x01\x1f\x7f é");
    out.Member("empty", "");
    // The length is given explicitly because a plain char pointer would end at the zero byte and
    // lose the "b".
    out.Member("nul", std::string_view("a\0b", 3));
    // This is one beyond 2^53 in size, which a double can't hold exactly, so a writer that went
    // through floating point would change the last digit.
    out.Member("number", std::int64_t{-9007199254740993});
    out.Member("flag", false);
    out.Key("nothing");
    out.Null();
    out.Key("\n key");
    out.Strings({"x", "y"});
    out.EndObject();
    // An ordered tree is needed for a byte comparison, since plain nlohmann::json would sort the
    // members by key.
    nlohmann::ordered_json tree = {{"text", "a \"b\" \\ \x01\x1f\x7f é"},
                                   {"empty", ""},
                                   {"nul", std::string("a\0b", 3)},
                                   {"number", -9007199254740993},
                                   {"flag", false},
                                   {"nothing", nullptr},
                                   {"\n key", {"x", "y"}}};
    EXPECT_EQ(out.Take(), tree.dump());
    out.BeginArray();
    out.EndArray();
    EXPECT_EQ(out.Take(), "[]") << "a taken writer starts afresh";
}

TEST(JsonWriter, RefusesWhatDumpRefuses) {
    // Covers a byte that never occurs in UTF-8, sequences cut short, an overlong form, a
    // surrogate, a code point past U+10FFFF, and a bad byte that follows a character needing an
    // escape.
    const std::string kNotUtf8[] = {"\xff",         "ab\xc3",         "\xc0\xaf",          "\xed\xa0\x80",
                                    "\xf4\x90\x80\x80", "\xe2\x82", "bell \x07 then \xfe"};
    for (const auto& text : kNotUtf8) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_THROW(nlohmann::json(text).dump(), nlohmann::json::type_error);
        JsonWriter out;
        EXPECT_THROW(out.String(text), nlohmann::json::type_error);
    }
}

}  // namespace
}  // namespace server::match
