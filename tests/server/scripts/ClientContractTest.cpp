// What the client's reply handlers and real-time code read: every member at its path below
// "data" -> "response" (or in the frame's status object), with the JSON type the client turns
// into its record field. A renamed, moved or retyped member breaks the client silently, so each
// reply is checked member by member against the client's list, not against the service's code.
#include <regex>

#include "ScriptHarness.h"

namespace server::scripts::testing {
namespace {

// The JSON types a member may have. Decimal is a whole number sent as text, and the two kinds with
// Null accept a missing value only as an explicit null. A new kind needs a case in both KindName
// and Is.
enum class Kind { Text, Decimal, Int, Bool, Texts, Object, Array, TextOrNull, NullOrObject };

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Text: return "text";
        case Kind::Decimal: return "decimal text";
        case Kind::Int: return "integer";
        case Kind::Bool: return "boolean";
        case Kind::Texts: return "list of texts";
        case Kind::Object: return "object";
        case Kind::Array: return "array";
        case Kind::TextOrNull: return "text or null";
        case Kind::NullOrObject: return "null or object";
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // about a kind left out.
    return "?";
}

bool Is(const Json& v, Kind kind) {
    switch (kind) {
        case Kind::Text: return v.is_string();
        case Kind::Decimal:
            // The type is tested first because get would throw on anything but text. The pattern
            // must match the whole text: "0", "42" and "-7" pass, while "", "007", "+3" and "1.5"
            // do not.
            return v.is_string() && std::regex_match(v.get<std::string>(), std::regex("-?(0|[1-9][0-9]*)"));
        // A number written with a fraction, such as 3.0, is parsed as floating point and fails
        // here.
        case Kind::Int: return v.is_number_integer();
        case Kind::Bool: return v.is_boolean();
        case Kind::Texts:
            // An empty list passes, since all_of is true when there is nothing to test.
            return v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_string(); });
        case Kind::Object: return v.is_object();
        case Kind::Array: return v.is_array();
        case Kind::TextOrNull: return v.is_string() || v.is_null();
        case Kind::NullOrObject: return v.is_null() || v.is_object();
    }
    return false;
}

using Shape = std::vector<std::pair<std::string, Kind>>;

// Paths are JSON pointers below `root` ("/@thisMatch/swaps").
void ExpectShape(const Json& root, const std::string& prefix, const Shape& shape, const std::string& what) {
    for (const auto& [path, kind] : shape) {
        // The prefix picks the object and the path the member: "/@activeGames/0" and "/won" give
        // "/@activeGames/0/won". Each part must be empty or begin with a slash, or the pointer
        // throws.
        const Json::json_pointer pointer(prefix + path);
        // A missing member is reported and skipped, so one run lists them all and at() is not
        // asked for a path that is not there. An empty list shows up the same way, as a missing
        // element 0. Members that the shape does not name are not looked at.
        if (!root.contains(pointer)) {
            ADD_FAILURE() << what << ": " << prefix + path << " is missing in " << root.dump();
            continue;
        }
        EXPECT_TRUE(Is(root.at(pointer), kind))
            << what << ": " << prefix + path << " should be " << KindName(kind) << ", is " << root.at(pointer).dump();
    }
}

// The player's own record, expected alike in the initial data and in the administrator's lookup.
// Only the picture may be null.
const Shape kPlayerData = {
    {"/fullProfile", Kind::Bool}, {"/userId", Kind::Text},       {"/userName", Kind::Text},
    {"/email", Kind::Text},       {"/userNameLower", Kind::Text}, {"/userPicture", Kind::TextOrNull},
    {"/country", Kind::Text},     {"/language", Kind::Text},      {"/appVersion", Kind::Int},
    {"/pushTokens", Kind::Texts}, {"/newsId", Kind::Int},         {"/sysAdmin", Kind::Bool},
    {"/division", Kind::Int},
};

// One match in full. swaps and the two tile sums are numbers sent as text, while bagCount, saveId
// and oppWarning are real integers; swapping the two forms fails the check.
const Shape kGame = {
    {"/challengeId", Kind::Text},   {"/status", Kind::Text},        {"/whosTurn", Kind::Text},
    {"/nextTurn", Kind::Text},      {"/oppId", Kind::Text},         {"/oppName", Kind::Text},
    {"/oppToken", Kind::Texts},     {"/oppCountry", Kind::Text},    {"/oppLanguage", Kind::Text},
    {"/lastMove", Kind::Text},      {"/deletedBy", Kind::Text},     {"/deleted", Kind::Bool},
    {"/swaps", Kind::Decimal},      {"/playerTileSum", Kind::Decimal}, {"/oppTileSum", Kind::Decimal},
    {"/friendsId", Kind::Text},     {"/saveId", Kind::Int},         {"/gameState", Kind::Text},
    {"/oppWarning", Kind::Int},     {"/bagTiles", Kind::Texts},     {"/bagCount", Kind::Int},
    {"/playerTiles", Kind::Texts},
    {"/oppTiles", Kind::Texts},     {"/boardTiles", Kind::Texts},   {"/oldBoardTiles", Kind::Texts},
    {"/newTiles", Kind::Texts},     {"/message", Kind::Bool},       {"/owner", Kind::Text},
    {"/scheduledScripts", Kind::Texts},
};

// One line of the games list. The player's own points are an integer but oppPoints is text, and
// the opponent's push ids are called oppPush here, not oppToken as in the full record.
const Shape kGameSmall = {
    {"/challengeId", Kind::Text}, {"/ownerId", Kind::Text},    {"/status", Kind::Text},
    {"/oppId", Kind::Text},       {"/oppName", Kind::Text},    {"/oppCountry", Kind::Text},
    {"/oppLanguage", Kind::Text}, {"/oppImage", Kind::Text},   {"/oppPush", Kind::Texts},
    {"/played", Kind::Int},       {"/consecutive", Kind::Int}, {"/t100", Kind::Int},
    {"/wins", Kind::Int},         {"/nextPlayer", Kind::Text}, {"/nextTurn", Kind::Text},
    {"/lastMove", Kind::Text},    {"/deletedBy", Kind::Text},  {"/deleted", Kind::Bool},
    {"/isRunning", Kind::Bool},   {"/won", Kind::Bool},        {"/points", Kind::Int},
    {"/oppPoints", Kind::Decimal}, {"/friendsId", Kind::Text}, {"/message", Kind::Bool},
    {"/reminder", Kind::Int},     {"/isleague", Kind::Bool},   {"/league", Kind::Int},
    {"/owner", Kind::Text},       {"/scheduledScripts", Kind::Texts},
};

// The paths with 0 and 1 reach into the players array, so both seats must be there. Name and
// picture are asked for seat 0 only.
const Shape kInvite = {
    {"/gameId", Kind::Text},
    {"/ownerId", Kind::Text},
    {"/matchId", Kind::Text},
    {"/version", Kind::Int},
    {"/players", Kind::Array},
    {"/players/0/playerId", Kind::Text},
    {"/players/0/playerName", Kind::Text},
    {"/players/0/pictureUrl", Kind::Text},
    {"/players/1/playerId", Kind::Text},
    {"/status/status", Kind::Text},
    {"/status/currentPlayer", Kind::Text},
};

const Shape kLeaderboardRow = {
    {"/playerId", Kind::Text}, {"/score", Kind::Int},          {"/rank", Kind::Int},
    {"/name", Kind::Text},     {"/pictureUrl", Kind::TextOrNull}, {"/data/country", Kind::TextOrNull},
};

// The status object of a real-time match frame, as the recipient `me` with opponent `opp` reads it.
Shape StatusShape(const std::string& me, const std::string& opp) {
    // Racks are keyed by player id. The ids go into the pointers as they are, so they must not
    // contain "/" or "~", which have a meaning of their own there.
    Shape shape = {
        {"/gameState", Kind::Text},     {"/playerTiles/" + me, Kind::Texts}, {"/playerTiles/" + opp, Kind::Texts},
        {"/bagTiles", Kind::Texts},     {"/bagCount", Kind::Int},            {"/tableTiles", Kind::Texts},
        {"/oldTableTiles", Kind::Texts},
        {"/newTiles", Kind::Texts},     {"/nextPlayer", Kind::Text},         {"/whosTurn", Kind::Text},
        {"/nextTurn", Kind::Text},      {"/lastMove", Kind::Text},           {"/deletedBy", Kind::Text},
        {"/owner", Kind::Text},         {"/friendsId", Kind::Text},
    };
    // Adds twelve paths, six members for each of the two players, such as "/playerStats/" + id +
    // "/tileSum".
    for (const auto& id : {me, opp})
        for (const auto& [member, kind] : Shape{{"/status", Kind::Text},
                                                {"/tileSum", Kind::Decimal},
                                                {"/name", Kind::Text},
                                                {"/country", Kind::Text},
                                                {"/lang", Kind::Text},
                                                {"/picture", Kind::Text}})
            shape.emplace_back("/playerStats/" + id + member, kind);
    return shape;
}

class ClientContract : public ScriptTest {
protected:
    void SetUp() override {
        // The base must run first, because NewPlayer needs what it sets up.
        ScriptTest::SetUp();
        // A skip in the base only returns from the base's SetUp, so without this line the players
        // would be created for a test that is not going to run.
        if (IsSkipped()) return;
        alice = NewPlayer("Alice", "dk", "da");
        bob = NewPlayer("Bob", "se", "se");
    }

    // Alice invites Bob and Bob accepts; the frames so far are dropped.
    std::string StartedMatch() {
        Call(alice, "create/inviteMatch", {{"playerId", alice}, {"oppId", bob}, {"pushMessage", "x"}});
        // The match id is taken from bob's list of invitations. Element 0 is the right one as long
        // as he has no other invitation.
        std::string id = Call(bob, "read/getPlayerGames2023")["@invitedGames"][0]["matchId"];
        Call(bob, "update/acceptInvite", {{"ownerId", alice}, {"matchId", id}});
        // Taking the frames empties the list, so a later TakeFrames returns only what the test
        // itself caused.
        TakeFrames();
        return id;
    }

    // Creates the bare account and calls no script for it, so no player record is stored. Language
    // and name are set so that a test can see them come back.
    std::string NewAccountWithoutRecord(const std::string& name) {
        store::Profile profile;
        profile.userName = name;
        profile.language = "de";
        return accounts_->CreateProfile(profile).id;
    }

    std::string alice, bob;
};

TEST_P(ClientContract, InitialDataHasEveryMemberTheStartReads) {
    Json r = Call(alice, "read/getInitialDataNew", {{"playerId", alice}});
    // Element 0 is the one the client reads, so the record must be there and not merely somewhere
    // in the list.
    ExpectShape(r, "/@playerData/data/entities/0/data", kPlayerData, "initial data");
    ExpectShape(r, "",
                {{"/@leadError", Kind::Text},
                 {"/@messagesVersion", Kind::Int},
                 {"/@androidVersion", Kind::Int},
                 {"/@playerAchivements/data/achievements", Kind::Array},
                 {"/@identitys2", Kind::Texts},
                 {"/@identitys/data/identities", Kind::Object},
                 {"/@rankPoints", Kind::Array},
                 {"/@lastRankPoints", Kind::Array}},
                "initial data");
    ASSERT_EQ(r["@rankPoints"].size(), 4u) << "day, week, month and year";
    ASSERT_EQ(r["@lastRankPoints"].size(), 4u);
    // A board on which the player had no points in the last period may be null, but its place in
    // the list must stay: the client tells the four apart by position.
    for (const auto& e : r["@lastRankPoints"]) EXPECT_TRUE(Is(e, Kind::NullOrObject)) << e.dump();
}

TEST_P(ClientContract, IdentityTypesPairIndexForIndexWithTheIdentityIds) {
    // Attached as e-mail first, then Apple: a reader that sorts the object's members and one that
    // keeps their order must both pair each type with its own id.
    for (const auto& [type, external] :
         {std::pair{"Email", "alice@example.org"}, std::pair{"Apple", "apple-7"}, std::pair{"Universal", "alice"}}) {
        store::Identity identity;
        identity.profileId = alice;
        identity.type = type;
        identity.externalId = external;
        accounts_->AddIdentity(identity);
    }
    Json r = Call(alice, "read/getInitialDataNew", {{"playerId", alice}});
    Json types = r["@identitys2"];
    Json ids = r["@identitys"]["data"]["identities"];
    // Sorted by name, although the identities were added in the order Email, Apple, Universal.
    ASSERT_EQ(types, Json::parse(R"(["Apple","Email","Universal"])"));
    ASSERT_EQ(ids.size(), types.size());
    size_t i = 0;
    // Walks both in step: the type at index i must be the name of the object's member i, or a type
    // would be shown with another type's id. The sizes are compared first so that types[i] stays
    // in range.
    for (const auto& [type, id] : ids.items()) {
        EXPECT_EQ(type, types[i]) << "member " << i;
        EXPECT_EQ(id, ids[types[i].get<std::string>()]);
        ++i;
    }
    // Ties one type to the id it was given, so that a consistent but wrong pairing fails too.
    EXPECT_EQ(ids["Apple"], "apple-7");
}

TEST_P(ClientContract, AnAccountWhoseProfileRecordWasNeverStoredStillStarts) {
    // The creation call after sign-up was lost: the start reads element 0 of the entities and
    // would stay on the splash screen for good without it.
    const std::string dora = NewAccountWithoutRecord("Dora");
    Json r = Call(dora, "read/getInitialDataNew", {{"playerId", dora}});
    ExpectShape(r, "/@playerData/data/entities/0/data", kPlayerData, "initial data");
    // With nothing stored, the values must come from the account: "Dora" gives the name, its
    // lower-case form "dora" and the language "de".
    Json data = r["@playerData"]["data"]["entities"][0]["data"];
    EXPECT_EQ(data["userId"], dora);
    EXPECT_EQ(data["userName"], "Dora");
    EXPECT_EQ(data["userNameLower"], "dora");
    EXPECT_EQ(data["language"], "de");

    // The same player looked up by an administrator has an entity id that the update accepts.
    const std::string emil = NewAccountWithoutRecord("Emil");
    Json user = Call(alice, "admin/getUserData", {{"profileId", emil}}, true);
    ASSERT_TRUE(Is(user["userEntity"]["entityId"], Kind::Text));
    // An empty text would pass the type check, but the update below needs an id it can find the
    // player by.
    EXPECT_FALSE(user["userEntity"]["entityId"].get<std::string>().empty());
    // The whole record is sent back with one member changed, and as JSON text inside the
    // arguments, not as a nested object.
    Json changed = user["userEntity"]["data"];
    changed["email"] = "emil@example.org";
    Call(alice, "admin/updateUserData", {{"entityId", user["userEntity"]["entityId"]}, {"json", changed.dump()}},
         true);
    // Read as emil himself, which shows that the change reached his record and not only the
    // administrator's view.
    EXPECT_EQ(Call(emil, "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["data"]["email"],
              "emil@example.org");
}

TEST_P(ClientContract, InvitationRepliesAndFramesCarryWhatTheInvitationCodeReads) {
    Json sent = Call(alice, "create/inviteMatch", {{"playerId", alice}, {"oppId", bob}, {"pushMessage", "x"}});
    ExpectShape(sent, "", {{"/tokens", Kind::Texts}, {"/language", Kind::Text}}, "create/inviteMatch");
    // Taken before bob accepts, so the count covers the invitation alone and the second TakeFrames
    // sees only the acceptance.
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    ExpectShape(frames[0].from, "", {{"/id", Kind::Text}, {"/name", Kind::Text}, {"/pic", Kind::Text}},
                "CREATE_MATCH from");
    EXPECT_EQ(frames[0].status["gameState"], "invite");

    Json list = Call(bob, "read/getPlayerGames2023", {{"playerId", bob}, {"ownerId", ""}, {"matchId", ""}});
    ExpectShape(list, "", {{"/@activeGames", Kind::Array}, {"/@invitedGames", Kind::Array}}, "games list");
    ExpectShape(list, "/@invitedGames/0", kInvite, "invitation");
    // The list was checked just above, so the id can be read from the same element.
    const std::string id = list["@invitedGames"][0]["matchId"];

    Json accepted = Call(bob, "update/acceptInvite", {{"ownerId", alice}, {"matchId", id}});
    // Of bob, who accepts, only the status is asked for; the loop below adds five members for
    // alice, his opponent.
    Shape acceptedShape = {{"/@matchId", Kind::Text},
                           {"/@acceptedGame/owner", Kind::Text},
                           {"/@acceptedGame/friendsId", Kind::Text},
                           {"/@acceptedGame/lastMove", Kind::Text},
                           {"/@acceptedGame/nextPlayer", Kind::Text},
                           {"/@acceptedGame/nextTurn", Kind::Text},
                           {"/@acceptedGame/playerStats/" + bob + "/status", Kind::Text}};
    for (const char* member : {"/status", "/name", "/country", "/lang", "/picture"})
        acceptedShape.emplace_back("/@acceptedGame/playerStats/" + alice + member, Kind::Text);
    ExpectShape(accepted, "", acceptedShape, "update/acceptInvite");

    frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].operation, "UPDATE_SUMMARY");
    EXPECT_EQ(frames[0].status["gameState"], "accepted");
    // Alice receives this frame, so she is the recipient and bob the opponent in the shape.
    ExpectShape(frames[0].status, "", StatusShape(alice, bob), "UPDATE_SUMMARY status");
}

TEST_P(ClientContract, GameRecordsAndTurnFramesHaveEveryFieldWithItsType) {
    const std::string id = StartedMatch();
    // Each player gets their own view of the same match, so both are checked. The owner stays
    // alice whichever of them asks.
    for (const auto& [me, opp] : {std::pair{alice, bob}, std::pair{bob, alice}}) {
        ExpectShape(Call(me, "read/getPlayerGames2023"), "/@activeGames/0", kGameSmall, "games list");
        ExpectShape(Call(me, "read/getGameData", {{"playerId", me}, {"ownerId", alice}, {"matchId", id}}),
                    "/@thisMatch", kGame, "read/getGameData");
    }

    // A pass by whoever moves first, then the frame the other one gets.
    const std::string mover = Stored(id).nextPlayer;
    const std::string other = mover == alice ? bob : alice;
    // The draw has to be asked for before the pass: a pass without a reveal is refused.
    Json revealed = Call(mover, "update/revealTiles", {{"matchId", id}, {"count", 1}});
    ExpectShape(revealed, "", {{"/@revealedTiles", Kind::Texts}, {"/@bagCount", Kind::Int}}, "update/revealTiles");
    Json game =
        Call(mover, "read/getGameData", {{"playerId", mover}, {"ownerId", alice}, {"matchId", id}})["@thisMatch"];
    // The game record shows the mover the revealed tiles and nothing else of the bag.
    EXPECT_EQ(game["bagTiles"], revealed["@revealedTiles"]);
    // The rack was just dealt and fills places 0 to n - 1, so its size n is the first free place.
    int freePlace = static_cast<int>(game["playerTiles"].size());
    // A bag text has colour, number and id; putting the place in front turns "1,7,6" into a rack
    // text such as "14,1,7,6".
    game["playerTiles"].push_back(std::to_string(freePlace) + "," + game["bagTiles"][0].get<std::string>());
    game["lastMove"] = "2";
    // Each argument is JSON text of its own, so even an id is sent with quotes around it, and the
    // game goes as one long text.
    Call(mover, "update/takeTurn",
         {{"playerId", Json(mover).dump()},
          {"ownerId", Json(alice).dump()},
          {"matchId", Json(id).dump()},
          {"gameData", game.dump()}});
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    // Only the player who did not move is told, and the status is laid out from that player's
    // side.
    EXPECT_EQ(frames[0].to, other);
    EXPECT_EQ(frames[0].operation, "SUBMIT_TURN");
    ExpectShape(frames[0].status, "", StatusShape(other, mover), "SUBMIT_TURN status");
}

TEST_P(ClientContract, RandomGameAnswersAreTheThreeShapesTheHandlerKnows) {
    // The order of the three calls matters. Alice first opens a game; asking again while it waits
    // gives an empty object, not a second game; bob then joins the one she opened.
    EXPECT_EQ(Call(alice, "read/getRandomGame", {{"playerId", alice}}), (Json{{"action", "createdGame"}}));
    EXPECT_EQ(Call(alice, "read/getRandomGame", {{"playerId", alice}}), Json::object());
    Json joined = Call(bob, "read/getRandomGame", {{"playerId", bob}});
    ExpectShape(joined, "", {{"/action", Kind::Text}}, "read/getRandomGame");
    // The action must be some other text than the one for a new game, since this answer carries a
    // game as well.
    EXPECT_NE(joined["action"], "createdGame");
    ExpectShape(joined, "/game", kGameSmall, "read/getRandomGame");
    // Covers all three calls: opening a game and asking again send nothing, and joining sends one
    // frame, to alice.
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    ExpectShape(frames[0].status, "", StatusShape(alice, bob), "UPDATE_SUMMARY status");
}

TEST_P(ClientContract, ListsChatBoardsAndAdminRepliesMatchTheirRecords) {
    // Each list below is checked at element 0, so one friend, one matching name, one message and
    // one score have to exist first.
    Call(alice, "create/addFriend", {{"friendId", bob}});
    ExpectShape(Call(alice, "read/getFriendsList", {{"friendPlatform", "All"}}), "/data/friends/0",
                {{"/profileId", Kind::Text}, {"/name", Kind::Text}, {"/pictureUrl", Kind::Text}}, "friends");
    ExpectShape(Call(alice, "read/searchPlayers", {{"q", "bob"}}), "/data/matches/0",
                {{"/profileId", Kind::Text}, {"/profileName", Kind::Text}, {"/pictureUrl", Kind::Text}}, "search");

    Call(bob, "messages/createMessage", {{"friendId", alice}, {"message", "hi"}});
    ExpectShape(Call(alice, "messages/getAllMessages", {{"friendId", bob}, {"playerId", alice}}), "/allMessages/0",
                {{"/messageId", Kind::Text},
                 {"/friendId", Kind::Text},
                 {"/message", Kind::Text},
                 {"/read", Kind::Bool},
                 {"/sentAt", Kind::Decimal}},
                "chat");

    // Written straight to the table, so the row does not depend on a played match. The period must
    // be the one the call reads, or the lists come back empty. The score is below zero and must
    // still arrive as an integer.
    db_->Exec("INSERT INTO qb_leaderboard (board, period, player_id, score, updated_at) VALUES ($1, $2, $3, -50, 0)",
              {"yearRank", "2026", alice});
    Json board = Call(alice, "read/getLeaderboard", {{"leaderboardId", "yearRank"}});
    // The same row shape is expected in all three lists, though each is a different cut of the
    // board.
    for (const char* list : {"/@top100", "/@personal", "/@personal2"})
        ExpectShape(board, std::string(list) + "/data/leaderboard/0", kLeaderboardRow, list);

    // averagePoints is plain text and need not be a whole number, while the percentage is an
    // integer.
    ExpectShape(Call(alice, "admin/getStatistics", Json::object(), true), "",
                {{"/played", Kind::Int},
                 {"/random", Kind::Int},
                 {"/randomPercentage", Kind::Int},
                 {"/averagePoints", Kind::Text},
                 {"/errorGames", Kind::Int},
                 {"/timedOut", Kind::Int}},
                "admin/getStatistics");
    Json user = Call(alice, "admin/getUserData", {{"profileId", bob}}, true);
    ExpectShape(user, "/userEntity", {{"/entityId", Kind::Text}, {"/version", Kind::Int}}, "admin/getUserData");
    ExpectShape(user, "/userEntity/data", kPlayerData, "admin/getUserData");
    // This second part describes the account, not the player record, and its members may be null
    // but not absent.
    ExpectShape(user, "/userData/data",
                {{"/profileId", Kind::TextOrNull},
                 {"/playerName", Kind::TextOrNull},
                 {"/emailAddress", Kind::TextOrNull},
                 {"/pictureUrl", Kind::TextOrNull},
                 {"/countryCode", Kind::TextOrNull}},
                "admin/getUserData");
    // Compared as a whole, so an extra member in this reply would fail too.
    EXPECT_EQ(Call(alice, "create/createPlayerData", {{"jsondata", Json{{"userName", "Alice"}}.dump()}}),
              (Json{{"hasErrors", false}}));
}

TEST_P(ClientContract, APushIdRegisteredAfterTheMatchWasMadeReachesTheOpponent) {
    // The turn's push and the chat's push go to the opponent's ids as the game record lists them.
    const std::string id = StartedMatch();
    // Starts from the record as it is and sends it back in full, so the other members keep their
    // values.
    Json mine = Call(bob, "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["data"];
    // The new id comes after the old one, and the comparisons below expect the same order.
    mine["pushTokens"] = Json::array({"push-Bob", "bob-new-phone"});
    mine["userName"] = "Bobby";
    Call(bob, "update/updateUserData", {{"json", mine.dump()}});

    Json game =
        Call(alice, "read/getGameData", {{"playerId", alice}, {"ownerId", alice}, {"matchId", id}})["@thisMatch"];
    // The match was made before the change, so the opponent's ids and name have to come from bob's
    // present data and not from a copy taken when the match began.
    EXPECT_EQ(game["oppToken"], Json::array({"push-Bob", "bob-new-phone"}));
    EXPECT_EQ(game["oppName"], "Bobby");
    // The games list builds its line separately and under other member names, so it is checked as
    // well.
    Json small = Call(alice, "read/getPlayerGames2023")["@activeGames"][0];
    EXPECT_EQ(small["oppPush"], Json::array({"push-Bob", "bob-new-phone"}));
    EXPECT_EQ(small["oppName"], "Bobby");
}

// TEST_P only defines the tests; they run through the instantiation made here.
QUIBBIX_SCRIPT_ENGINES(ClientContract);

}  // namespace
}  // namespace server::scripts::testing
