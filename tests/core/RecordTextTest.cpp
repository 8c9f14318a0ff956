// The fast record reader against the tree reader: for every text the same record, or the same
// refusal with the same message.
#include "core/Records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

// Puts the given number of nested arrays into member x: two levels give
// {"x":[[]],"status":"open"}. The enclosing object adds one more level, so 63 arrays make a text
// 64 deep. The status member follows the arrays, so a reader has to come back out of the nesting
// correctly to find it.
std::string Nested(int levels) {
    return "{\"x\":" + std::string(levels, '[') + std::string(levels, ']') + ",\"status\":\"open\"}";
}

// Inserts a real zero byte and keeps the string's full length, which a plain string literal turned
// into a std::string would lose at that byte. The position may be at most the length of the text,
// otherwise insert throws std::out_of_range.
std::string WithNul(std::string text, std::size_t at) {
    text.insert(at, 1, '\0');
    return text;
}

// Good and bad texts, the awkward corners of JSON and of the record rules among them.
std::vector<std::string> Texts() {
    // A record with its fields pushed to corners: quotes, a tab, a backslash and a non-ASCII
    // letter in the name, the largest and smallest int, an empty string inside a list, and an
    // empty list.
    Game full;
    full.challengeId = "m-1";
    full.status = Status::Open;
    full.oppName = "Ålborg \"Jo\"\t\\";
    full.oppToken = std::vector<std::string>{"t1", ""};
    full.saveId = 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so negating it directly
    // would give a wider type.
    full.oppWarning = -2147483647 - 1;
    full.bagTiles = std::vector<std::string>{"2,7,31"};
    full.boardTiles = std::vector<std::string>{"37,4,0,9", "38,0,5,10"};
    full.playerTiles = std::vector<std::string>{};
    full.deleted = true;
    // The first two texts come from the writer itself, so its output is covered along with the
    // handwritten texts. Of the zero-byte cases, position 17 is just after the closing brace, 11
    // is just inside the quotes of "open", and 0 is before the opening brace.
    std::vector<std::string> texts = {
        ToJsonText(full),
        ToJsonText(Game{}),
        "{}",
        " \t\r\n{ \"status\" : \"open\" , \"saveId\" : 7 }\n ",
        // members: unknown ones, repeats (the last counts, even after a wrong type), case, null
        R"({"unknown":{"deep":[1,2,{"a":null}]},"status":"open"})",
        R"({"status":"open","status":"done"})",
        R"({"saveId":"x","saveId":3})",
        R"({"saveId":3,"saveId":"x"})",
        R"({"Status":"open"})",
        R"({"status":null,"oppToken":null,"saveId":null,"deleted":null})",
        // strings and escapes
        R"({"oppName":"a\u00e5\ud83d\ude00\n\"\/\b\f\r\t"})",
        R"({"oppName":"\u0000inside"})",
        R"({"oppName":"\ud800"})",
        R"({"oppName":"\udc00"})",
        R"({"oppName":"\ud800\u0041"})",
        R"({"oppName":"\x"})",
        "{\"oppName\":\"tab\there\"}",
        "{\"oppName\":\"\xff\xfe\"}",
        "{\"oppName\":\"\xc0\xaf\"}",
        "{\"oppName\":\"\xed\xa0\x80\"}",
        "{\"\xff\":1}",
        "{\"oppName\":\"\x7f\"}",
        "\xef\xbb\xbf{\"status\":\"open\"}",
        WithNul(R"({"status":"open"})", 17),
        WithNul(R"({"status":"open"})", 11),
        WithNul(R"({"status":"open"})", 0),
        // numbers
        R"({"saveId":-0})",
        R"({"saveId":0})",
        R"({"saveId":-1})",
        R"({"saveId":1e2})",
        R"({"saveId":1.0})",
        R"({"saveId":2147483648})",
        R"({"saveId":-2147483649})",
        R"({"saveId":9223372036854775808})",
        R"({"saveId":18446744073709551615})",
        R"({"saveId":18446744073709551616})",
        R"({"saveId":01})",
        R"({"saveId":+1})",
        R"({"x":1e400})",
        R"({"x":-1e400})",
        R"({"x":1e-400})",
        R"({"x":123456789012345678901234567890})",
        // wrong types
        R"({"status":5})",
        R"({"oppToken":"t1"})",
        R"({"boardTiles":["1,0,1,1",7]})",
        R"({"boardTiles":[null]})",
        R"({"boardTiles":[["a"]]})",
        R"({"deleted":0})",
        R"({"message":"true"})",
        R"({"scheduledScripts":{}})",
        R"({"saveId":true})",
        R"({"status":"open","saveId":[],"deleted":1})",
        // not an object, not JSON
        "", " ", "null", "[]", "\"game\"", "7", "true",
        "{", "{\"status\":", "{\"status\":\"open\"", "{\"status\":\"open\",}", "{\"status\" \"open\"}",
        "{'status':'open'}", "{status:\"open\"}", "{} {}", "{}x", "{}]", "{\"a\":tru}", "{\"a\":nul}",
        "{\"a\":[1,]}", "{\"a\":NaN}", "{\"a\":Infinity}", "{\"a\":.5}", "{\"a\":1.}", "{\"a\":-}",
        "/* c */{}", "{}\x0b",
    };
    // nesting around both readers' limits
    for (int levels : {2, 30, 31, 32, 33, 60, 62, 63, 64, 65, 66, 200}) texts.push_back(Nested(levels));
    return texts;
}

// What one reader made of one text. After a refusal game keeps its default value, and after a
// success message and member stay empty, so two outcomes can be compared field by field whichever
// way the reading went.
struct Outcome {
    bool read = false;
    Game game;
    std::string message, member;
};

// Runs either reader behind the same handler so that their results have one shape. Only
// RecordFormatError counts as a refusal; an exception of another type passes through and fails the
// test.
template <class Reader>
Outcome Read(Reader reader, const std::string& text) {
    Outcome outcome;
    try {
        // If the reader throws, this assignment does not happen and read stays false.
        outcome.game = reader(text);
        outcome.read = true;
    } catch (const RecordFormatError& error) {
        outcome.message = error.what();
        outcome.member = error.member();
    }
    return outcome;
}

TEST(RecordText, FastReaderGivesTheTreeReadersRecordsAndRefusals) {
    for (const std::string& text : Texts()) {
        // PrintToString escapes control characters, so a text with a zero byte or a tab can still
        // be recognised in a failure report.
        SCOPED_TRACE(testing::PrintToString(text));
        const Outcome tree = Read(FromJsonTree<Game>, text);
        const Outcome fast = Read(FromJsonText<Game>, text);
        // Stops at the first text on which the readers disagree about acceptance, and prints the
        // message of the one that refused. Differences in the record or the wording, checked
        // below, let the loop go on.
        ASSERT_EQ(fast.read, tree.read) << (tree.read ? fast.message : tree.message);
        EXPECT_EQ(fast.game, tree.game);
        EXPECT_EQ(fast.message, tree.message);
        EXPECT_EQ(fast.member, tree.member);
    }
}

TEST(RecordText, EveryRecordTypeReadsLikeItsTreeReader) {
    // Every text is given to every record type below, whether or not its members suit that type,
    // so refusals have to agree as well as records.
    const std::string texts[] = {
        R"({"challengeId":"m","status":"open","gameState":"accepted","saveId":3,"deleted":true,"newTiles":["1,1,1,1"]})",
        R"({"id":"u","name":null,"pic":"p","count":1,"sum":"2","won":3,"lost":4,"tile":"1,2,3"})",
        R"({"id":5})",
        R"({"status":[]})",
    };
    // The tag argument is there only for its type, which lets one lambda serve all the record
    // types.
    auto same = [](auto tag, const std::string& text) {
        using Record = decltype(tag);
        SCOPED_TRACE(text);
        // An empty string stands for acceptance. When one reader refuses and the other accepts,
        // the comparison of the two errors shows it, even if both records are still at their
        // defaults.
        std::string treeError, fastError;
        Record tree{}, fast{};
        try { tree = FromJsonTree<Record>(text); } catch (const RecordFormatError& e) { treeError = e.what(); }
        try { fast = FromJsonText<Record>(text); } catch (const RecordFormatError& e) { fastError = e.what(); }
        EXPECT_EQ(fast, tree);
        EXPECT_EQ(fastError, treeError);
    };
    for (const auto& text : texts) {
        same(Game{}, text);
        same(GameSmall{}, text);
        same(DBGame{}, text);
        same(GameStatus{}, text);
        same(GamePlayerStats{}, text);
        same(GameFrom{}, text);
        same(TempTile{}, text);
    }
}

}  // namespace
}  // namespace core
