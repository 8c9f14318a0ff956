/*
 * Checks how the game records are written to JSON and read back. Writing puts out every member in
 * a fixed order, with null for an unset string or list. Reading goes by exact member name: unknown
 * names are skipped, and members that are absent keep the value the record already has. Input that
 * does not fit raises RecordFormatError and leaves the record unchanged. Most tests compare whole
 * records or whole texts, so a new member has to be added to the expected lists here as well.
 */
#include "core/Records.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace core {
namespace {

// Gives the names in the order they were written. That works because core's Json keeps this order,
// whereas a plain nlohmann::json sorts its members by name.
std::vector<std::string> MemberNames(const Json& json) {
    std::vector<std::string> names;
    for (const auto& item : json.items()) names.push_back(item.key());
    return names;
}

// Mixes the values that are easy to lose: quotes and a non-ASCII letter, an empty string, an empty
// list beside lists left null, and a negative number. The number and the flags differ from their
// defaults, so a test can see if reading resets them.
Game SampleGame() {
    Game game;
    game.challengeId = "m-1";
    game.status = Status::Open;
    game.whosTurn = "u-1";
    game.nextTurn = "20250307140500";
    game.oppId = "u-2";
    game.oppName = "Ålborg \"Jo\"";
    game.oppToken = std::vector<std::string>{"t1", "t2"};
    game.lastMove = LastMove::TilesLaid;
    game.deletedBy = "";
    game.deleted = true;
    game.swaps = "3";
    game.playerTileSum = "18";
    game.saveId = 42;
    game.oppWarning = -2;
    game.bagTiles = std::vector<std::string>{"2,7,31"};
    game.playerTiles = std::vector<std::string>{};
    game.boardTiles = std::vector<std::string>{"37,4,0,9", "38,0,5,10"};
    game.message = true;
    game.owner = "u-1";
    return game;
}

TEST(GameJson, WritesEveryMemberInDeclarationOrder) {
    const Json json = ToJson(Game{});
    const std::vector<std::string> expected = {
        "challengeId", "status", "whosTurn", "nextTurn", "oppId", "oppName", "oppToken",
        "oppCountry", "oppLanguage", "lastMove", "deletedBy", "deleted", "swaps",
        "playerTileSum", "oppTileSum", "friendsId", "saveId", "gameState", "oppWarning",
        "bagTiles", "bagCount", "playerTiles", "oppTiles", "boardTiles", "oldBoardTiles", "newTiles",
        "message", "owner", "scheduledScripts"};
    EXPECT_EQ(MemberNames(json), expected);
    // Unset members are written too: null for strings and lists, 0 for numbers and false for
    // flags.
    EXPECT_TRUE(json["challengeId"].is_null());
    EXPECT_TRUE(json["playerTiles"].is_null());
    EXPECT_EQ(json["saveId"], 0);
    EXPECT_EQ(json["deleted"], false);
}

TEST(GameJson, CompactTextRoundTrip) {
    const Game game = SampleGame();
    const std::string text = ToJsonText(game);
    // No blank may follow a colon or a comma between members.
    EXPECT_EQ(text.find("\": "), std::string::npos) << text;
    EXPECT_EQ(text.find(", \""), std::string::npos) << text;
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the text.
    EXPECT_EQ(text.rfind("{\"challengeId\":\"m-1\",\"status\":\"open\",", 0), 0u) << text;
    EXPECT_NE(text.find("\"playerTiles\":[],\"oppTiles\":null,"), std::string::npos) << text;
    EXPECT_EQ(GameFromJsonText(text), game);
    EXPECT_EQ(FromJsonText<Game>(text), game);
    EXPECT_EQ(ToJsonText(GameFromJsonText(text)), text);
}

// A list that is null or absent reads as no list at all, while [] reads as a list with nothing in
// it. Both forms also have to survive writing.
TEST(GameJson, NullAndEmptyTileListsStayApart) {
    const Game fromNull = GameFromJsonText(R"({"playerTiles":null})");
    const Game fromEmpty = GameFromJsonText(R"({"playerTiles":[]})");
    const Game fromAbsent = GameFromJsonText(R"({})");
    EXPECT_FALSE(fromNull.playerTiles.has_value());
    EXPECT_FALSE(fromAbsent.playerTiles.has_value());
    ASSERT_TRUE(fromEmpty.playerTiles.has_value());
    EXPECT_TRUE(fromEmpty.playerTiles->empty());
}

TEST(GameJson, UnknownMembersIgnoredMissingMembersKept) {
    Game game = SampleGame();
    // "Status" and "saveid" differ from real members only in case, so they count as unknown, and
    // only "status" changes.
    FromJson(Json::parse(R"({"status":"closed","Status":"bogus","extra":{"a":[1,2]},"saveid":7})"), game);
    Game expected = SampleGame();
    expected.status = "closed";
    EXPECT_EQ(game, expected);
}

// A string or list can be unset, so null empties it. A plain number or flag has no such state and
// keeps its old value, here 42 and true.
TEST(GameJson, NullClearsStringsButLeavesNumbersAndFlags) {
    Game game = SampleGame();
    FromJson(Json::parse(R"({"oppName":null,"boardTiles":null,"saveId":null,"deleted":null})"), game);
    EXPECT_FALSE(game.oppName.has_value());
    EXPECT_FALSE(game.boardTiles.has_value());
    EXPECT_EQ(game.saveId, 42);
    EXPECT_TRUE(game.deleted);
}

struct WrongTypeCase {
    const char* text;
    const char* member;
};

TEST(GameJson, RefusesWrongTypesNamingTheMemberAndKeepsTheRecord) {
    // Nothing is converted: "42" is no number, 0 is no flag and 4.5 is not rounded. 2147483648 and
    // -2147483649 lie one step outside a 32-bit int. A list may be null as a whole but may not
    // hold a null.
    const WrongTypeCase cases[] = {
        {R"({"status":5})", "status"},
        {R"({"status":"open","oppName":true})", "oppName"},
        {R"({"oppToken":"t1"})", "oppToken"},
        {R"({"boardTiles":["1,0,1,1",7]})", "boardTiles"},
        {R"({"boardTiles":[null]})", "boardTiles"},
        {R"({"saveId":"42"})", "saveId"},
        {R"({"saveId":4.5})", "saveId"},
        {R"({"saveId":2147483648})", "saveId"},
        {R"({"oppWarning":-2147483649})", "oppWarning"},
        {R"({"deleted":0})", "deleted"},
        {R"({"message":"true"})", "message"},
        {R"({"scheduledScripts":{}})", "scheduledScripts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Game game = SampleGame();
        try {
            FromJson(Json::parse(c.text), game);
            // Without this line a reader that wrongly accepted the text and changed nothing would
            // pass.
            ADD_FAILURE() << "accepted";
        } catch (const RecordFormatError& error) {
            EXPECT_EQ(error.member(), c.member);
            EXPECT_NE(std::string(error.what()).find(c.member), std::string::npos);
        }
        EXPECT_EQ(game, SampleGame());
    }
}

TEST(GameJson, RefusesTextThatIsNoObject) {
    // Valid JSON that is not an object is refused like broken text, and so is a number too large
    // for a double, even in an unknown member. Callers have one exception type to catch for all of
    // these.
    for (const char* text : {"", "nonsense", "[]", "\"game\"", "null", "{\"status\":", "{\"saveId\":2e6666666666}",
                             "{\"x\":[-1e400]}"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(GameFromJsonText(text), RecordFormatError);
    }
}

TEST(GameJson, RefusesDeepNestingInsteadOfRecursing) {
    // Far deeper than any stack would survive if the reader descended into it.
    const int levels = 200000;
    // The brackets are balanced, so only the depth can be the reason for refusal. It applies
    // although "x" is an unknown member that would otherwise be skipped.
    const std::string deep = "{\"x\":" + std::string(levels, '[') + std::string(levels, ']') + ",\"status\":\"open\"}";
    EXPECT_THROW(GameFromJsonText(deep), RecordFormatError);
    const std::string deepObjects = [&] {
        std::string text;
        for (int i = 0; i < 1000; ++i) text += "{\"a\":";
        return text + "1" + std::string(1000, '}');
    }();
    EXPECT_THROW(GameFromJsonText(deepObjects), RecordFormatError);

    // 60 lists inside the outer object make 61 levels, which must still be read, including the
    // member that follows them.
    const std::string fine = "{\"x\":" + std::string(60, '[') + std::string(60, ']') + ",\"status\":\"open\"}";
    EXPECT_EQ(GameFromJsonText(fine).status, "open");
}

TEST(GameJson, ReadsFromPlainJsonTrees) {
    const nlohmann::json plain = nlohmann::json::parse(R"({"saveId":9,"challengeId":"x"})");
    const Game game = GameFromJson(plain);
    EXPECT_EQ(game.saveId, 9);
    EXPECT_EQ(game.challengeId, "x");
    // The library's conversion hooks let a Game be assigned to a Json and fetched with get, with
    // the same result as the named functions.
    const Json ordered = game;
    EXPECT_EQ(ordered.get<Game>(), game);
}

TEST(GameJson, BytesThatAreNotUtf8AreReplacedNotFatal) {
    Game game;
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape.
    game.oppName = std::string("a\xff" "b");
    const std::string text = ToJsonText(game);
    // The bad byte comes back as the three bytes of U+FFFD, so such a text does not survive the
    // round trip unchanged.
    EXPECT_EQ(GameFromJsonText(text).oppName, "a\xEF\xBF\xBD" "b");
}

TEST(GameSmallJson, MemberOrderAndRoundTrip) {
    GameSmall small;
    small.challengeId = "m-1";
    small.ownerId = "";
    small.oppPush = std::vector<std::string>{"p"};
    small.played = 3;
    small.points = -12;
    small.won = true;
    small.isleague = true;
    small.league = 2;
    small.oppPoints = "40";
    const Json json = ToJson(small);
    const std::vector<std::string> expected = {
        "challengeId", "ownerId", "status", "oppId", "oppName", "oppCountry", "oppLanguage",
        "oppImage", "oppPush", "played", "consecutive", "t100", "wins", "nextPlayer", "nextTurn",
        "lastMove", "deletedBy", "deleted", "isRunning", "won", "points", "oppPoints",
        "friendsId", "message", "reminder", "isleague", "league", "owner", "scheduledScripts"};
    EXPECT_EQ(MemberNames(json), expected);
    EXPECT_EQ(GameSmallFromJsonText(ToJsonText(small)), small);
}

TEST(GameSmallJson, NamesAreCaseSensitive) {
    // Only the all-lower-case "isleague" is a member. If case were ignored, "League" would set
    // league to 3 instead of leaving it 0.
    const GameSmall small = GameSmallFromJsonText(R"({"isLeague":true,"isleague":false,"League":3})");
    EXPECT_FALSE(small.isleague);
    EXPECT_EQ(small.league, 0);
}

// The expected list is built from Game, so a member added to Game must also go into DBGame at the
// same position, or be named among the exceptions here.
TEST(DBGameJson, MembersAreThoseOfGameInTheSameOrderLessThree) {
    std::vector<std::string> expected;
    for (const std::string& name : MemberNames(ToJson(Game{}))) {
        if (name != "gameState" && name != "owner" && name != "scheduledScripts") expected.push_back(name);
    }
    EXPECT_EQ(MemberNames(ToJson(DBGame{})), expected);

    // Members of the other types line up with the fields of the same names.
    const DBGame stored = FromJsonText<DBGame>(
        R"({"swaps":"2","saveId":7,"oppWarning":1,"message":true,"owner":"u-1","gameState":"invite"})");
    // "owner" and "gameState" in the text are no members of DBGame and are skipped without an
    // error.
    EXPECT_EQ(stored.swaps, "2");
    EXPECT_EQ(stored.saveId, 7);
    EXPECT_EQ(stored.oppWarning, 1);
    EXPECT_TRUE(stored.message);
}

TEST(OtherRecords, MemberOrderAndRoundTrip) {
    DBGame stored;
    stored.saveId = 5;
    stored.newTiles = std::vector<std::string>{"1,0,1,1"};
    const auto storedNames = MemberNames(ToJson(stored));
    // The 29 members of Game less the three that DBGame lacks.
    EXPECT_EQ(storedNames.size(), 26u);
    EXPECT_EQ(storedNames.back(), "message");
    EXPECT_EQ(std::count(storedNames.begin(), storedNames.end(), "gameState"), 0);
    EXPECT_EQ(FromJsonText<DBGame>(ToJsonText(stored)), stored);

    GameStatus status;
    status.tableTiles = std::vector<std::string>{"1,0,1,1"};
    EXPECT_EQ(ToJsonText(status), R"({"bagTiles":null,"tableTiles":["1,0,1,1"],"oldTableTiles":null,"newTiles":null})");
    EXPECT_EQ(GameStatusFromJsonText(ToJsonText(status)), status);

    EXPECT_EQ(ToJsonText(GamePlayerStats{"open"}), R"({"status":"open"})");
    EXPECT_EQ(ToJsonText(GameFrom{"i", "n", std::nullopt, "c"}), R"({"id":"i","name":"n","pic":null,"cxId":"c"})");
    EXPECT_EQ(ToJsonText(TempTile{1, 2, 3, 4, 5}), R"({"type":1,"place":2,"color":3,"number":4,"id":5})");
    // Members may come in any order, and those left out stay 0.
    EXPECT_EQ(TempTileFromJsonText(R"({"id":5,"color":3})"), (TempTile{0, 0, 3, 0, 5}));
    EXPECT_THROW(GameFromFromJsonText(R"({"pic":1})"), RecordFormatError);
}

}  // namespace
}  // namespace core
