// The profile record, initial data and the administrator scripts.
#include <latch>
#include <thread>

#include "ScriptHarness.h"
#include "server/scripts/Leaderboards.h"

namespace server::scripts::testing {
namespace {

// Runs the profile, administrator, counter, award and leaderboard scripts on the store engines,
// with two fresh players, alice and bob, for every test. Scripts are called by name: Call returns
// the response or throws a ScriptFailure, ReasonOf gives the reason code of a refusal and 0 when
// the call succeeds, and a fourth argument of true makes the call as an administrator. Writes are
// checked by reading the record back through a later call, so what counts is what was stored and
// not what the update answered. Where points are added to the table directly, the boards in memory
// may lag behind the commit, so that test polls.
class Profiles : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function, so without this check the
        // players would be created on a harness that was skipped.
        if (IsSkipped()) return;
        alice = NewPlayer("Alice");
        bob = NewPlayer("Bob");
    }
    std::string alice, bob;
};

TEST_P(Profiles, InitialDataCarriesTheProfileSettingsAndEmptyBoards) {
    Json r = Call(alice, "read/getInitialDataNew", {{"playerId", alice}});
    Json data = r["@playerData"]["data"]["entities"][0]["data"];
    EXPECT_EQ(data["userId"], alice);
    EXPECT_EQ(data["userName"], "Alice");
    EXPECT_EQ(data["userNameLower"], "alice");
    EXPECT_EQ(data["pushTokens"], Json::array({"push-Alice"}));
    EXPECT_EQ(r["@messagesVersion"], 7);
    EXPECT_EQ(r["@androidVersion"], 12);
    EXPECT_EQ(r["@leadError"], "true");
    // A board on which the player has no row gives the text "---", not 0; for the previous periods
    // the same absence is null.
    EXPECT_EQ(r["@rankPoints"], Json::parse(R"(["---","---","---","---"])"));
    EXPECT_EQ(r["@lastRankPoints"], Json::parse("[null,null,null,null]"));
    EXPECT_EQ(r["@identitys2"], Json::array());
    EXPECT_EQ(r["@identitys"]["data"]["identities"], Json::object());
    EXPECT_EQ(r["@playerAchivements"]["data"]["achievements"], Json::array());
}

// A lost profile-creation call is made good by the first initial-data call; a player starting
// on two devices at once sends two of them, and both must get the one record.
TEST_P(Profiles, SimultaneousFirstInitialDataCallsAllGetTheOneRecord) {
    constexpr int kCalls = 8;
    // Several players in turn: the first round also opens the database connections, so the
    // later rounds really overlap.
    for (int round = 0; round < 6; ++round) {
        store::Profile profile;
        profile.userName = "Carol" + std::to_string(round);
        const std::string carol = accounts_->CreateProfile(profile).id;
        // Holds the eight threads until the last one has arrived, so the calls go out together;
        // without it the first could finish before the last thread had started.
        std::latch start(kCalls);
        std::vector<std::string> entityIds(kCalls), errors(kCalls);
        std::vector<std::thread> threads;
        for (int i = 0; i < kCalls; ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                // An exception that left the thread's function would end the whole test program,
                // so its text is kept for the main thread. Call i writes only slot i, so the
                // vectors need no lock.
                try {
                    entityIds[i] =
                        Call(carol, "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["entityId"];
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            });
        }
        for (auto& thread : threads) thread.join();
        for (int i = 0; i < kCalls; ++i) {
            EXPECT_EQ(errors[i], "") << "round " << round << ", call " << i;
            EXPECT_EQ(entityIds[i], entityIds[0]) << "round " << round << ", call " << i;
        }
        // Equal entity ids show that the callers agree; the row count shows that no second record
        // was left behind.
        EXPECT_EQ(db_->Exec("SELECT player_id FROM qb_players WHERE player_id = $1", {carol}).size(), 1u);
    }
}

TEST_P(Profiles, APlayerReplacesOnlyTheirOwnRecordAndCannotGrantThemselvesPrivileges) {
    // The record claims bob's id, administrator rights and a division. Only the name and newsId
    // are taken from it: userId stays alice's, sysAdmin false and division 0.
    Json mine = {{"userId", bob}, {"userName", "Alicia"}, {"sysAdmin", true}, {"division", 3}, {"newsId", 4}};
    Call(alice, "update/updateUserData", {{"json", mine.dump()}});
    Json data = Call(alice, "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["data"];
    EXPECT_EQ(data["userId"], alice);
    EXPECT_EQ(data["userName"], "Alicia");
    EXPECT_EQ(data["newsId"], 4);
    EXPECT_EQ(data["sysAdmin"], false);
    EXPECT_EQ(data["division"], 0);
    EXPECT_EQ(Call(bob, "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["data"]["userName"], "Bob");
    EXPECT_EQ(ReasonOf(alice, "admin/getStatistics"), Reason::NotAllowed);
    EXPECT_EQ(ReasonOf(alice, "update/updateUserData", {{"json", Json{{"userName", std::string(65, 'x')}}.dump()}}),
              Reason::BadArgument);
    EXPECT_EQ(ReasonOf(alice, "update/updateUserData", {{"json", "[1,2]"}}), Reason::BadArgument);
    EXPECT_EQ(Call(alice, "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["data"]["userName"],
              "Alicia")
        << "a refused update changes nothing";
}

// A member of the record of another kind than its own is refused by name, never stored as ""
// or []; null leaves a member as it starts, as the record reader takes it.
TEST_P(Profiles, MembersOfTheWrongKindAreRefusedByName) {
    // Each case holds a single member, because the loop below takes the first key as the name the
    // refusal must mention. 1.5 is a number but not a whole one, and the second pushTokens case is
    // an array with one wrong element.
    const Json cases[] = {
        {{"userName", Json{{"first", "Al"}}}},
        {{"country", Json::array({"dk"})}},
        {{"language", 7}},
        {{"userPicture", false}},
        {{"pushTokens", "dev"}},
        {{"pushTokens", Json::array({"dev", 1})}},
        {{"appVersion", "3"}},
        {{"newsId", 1.5}},
        {{"fullProfile", 1}},
    };
    const Json before = Call(alice, "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["data"];
    // The administrator's update finds the record by entity id and not by player, so the id is
    // fetched first. That way all three ways below aim at alice's record.
    const std::string entityId = Call(bob, "admin/getUserData", {{"profileId", alice}}, true)["userEntity"]["entityId"];
    struct Way {
        const char* script;
        std::string caller;
        Json args;  // the record goes into "json" or "jsondata"
        bool admin;
    };
    const Way ways[] = {{"update/updateUserData", alice, Json::object(), false},
                        {"create/createPlayerData", alice, Json::object(), false},
                        {"admin/updateUserData", bob, {{"entityId", entityId}}, true}};
    for (const auto& given : cases) {
        const std::string member = given.begin().key();
        for (const auto& way : ways) {
            Json args = way.args;
            // create/createPlayerData reads the record from "jsondata", the other two scripts from
            // "json".
            args[std::string(way.script) == "create/createPlayerData" ? "jsondata" : "json"] = given.dump();
            try {
                Call(way.caller, way.script, args, way.admin);
                // Not fatal, so one accepted record doesn't hide the results of the remaining
                // combinations.
                ADD_FAILURE() << way.script << " took " << given.dump();
            } catch (const ScriptFailure& failure) {
                EXPECT_EQ(failure.ReasonCode(), Reason::BadArgument) << way.script << " " << given.dump();
                EXPECT_NE(std::string(failure.what()).find(member), std::string::npos) << failure.what();
            }
        }
    }
    // Nine cases sent three ways make 27 refusals, and the record must equal the copy taken before
    // the first of them.
    EXPECT_EQ(Call(alice, "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["data"], before);
    Call(alice, "update/updateUserData", {{"json", Json{{"userName", "Alicia"}, {"userPicture", nullptr}, {"newsId", nullptr}}.dump()}});
    Json data = Call(alice, "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["data"];
    EXPECT_EQ(data["userName"], "Alicia");
    EXPECT_EQ(data["newsId"], 0);
}

TEST_P(Profiles, EveryAdminScriptRefusesOtherPlayers) {
    // The counter used for admin/createStats is "played" and not "ErrorGames", since any player
    // may add to the latter and the call would not be refused.
    const std::vector<std::pair<std::string, Json>> calls = {
        {"admin/getStatistics", Json::object()},
        {"admin/getUserData", {{"profileId", bob}}},
        {"admin/updateUserData", {{"entityId", "x"}, {"json", "{}"}}},
        {"admin/sendPasswordResetUrl", {{"profileId", bob}}},
        {"admin/createStats", {{"statistics", R"({"played":1000})"}}},
        {"admin/testRandomGame", {{"playerId", alice}}},
    };
    for (const auto& [script, args] : calls) EXPECT_EQ(ReasonOf(alice, script, args), Reason::NotAllowed) << script;
}

TEST_P(Profiles, AdministratorsReadAndChangeOtherPlayers) {
    Json user = Call(alice, "admin/getUserData", {{"profileId", bob}}, true);
    EXPECT_EQ(user["userEntity"]["data"]["userName"], "Bob");
    EXPECT_EQ(user["userEntity"]["version"], 1);
    EXPECT_EQ(user["userData"]["data"]["profileId"], bob);
    EXPECT_EQ(user["userData"]["data"]["playerName"], "Bob");
    // The whole record is sent back with two members changed. One update takes the version from 1
    // to 2, which is checked through bob's own read.
    Json changed = user["userEntity"]["data"];
    changed["email"] = "bob@example.org";
    changed["sysAdmin"] = true;
    Call(alice, "admin/updateUserData", {{"entityId", user["userEntity"]["entityId"]}, {"json", changed.dump()}}, true);
    EXPECT_EQ(Call(bob, "read/getInitialDataNew")["@playerData"]["data"]["entities"][0]["version"], 2);
    // Made without the administrator argument, so the right can only come from the sysAdmin member
    // just stored. The same member in a player's own update is ignored.
    EXPECT_EQ(ReasonOf(bob, "admin/getStatistics"), 0) << "the stored record now makes bob an administrator";
    EXPECT_EQ(ReasonOf(bob, "admin/sendPasswordResetUrl", {{"profileId", alice}}), Reason::WrongState)
        << "no e-mail identity";
}

TEST_P(Profiles, CountersAreAddedByAdministratorsAndTheBoardErrorReportByAnyone) {
    // Accepted from a plain player because it holds only ErrorGames. With the administrator's 2
    // below, the counter reads 1 + 2 = 3.
    Call(alice, "admin/createStats", {{"statistics", R"({"ErrorGames":1})"}});
    Call(bob, "admin/createStats", {{"statistics", R"({"ErrorGames":2,"timedOut":1})"}}, true);
    Json stats = Call(bob, "admin/getStatistics", Json::object(), true);
    EXPECT_EQ(stats["errorGames"], 3);
    EXPECT_EQ(stats["timedOut"], 1);
    EXPECT_EQ(stats["played"], 0);
    EXPECT_EQ(stats["averagePoints"], "0.0");
    EXPECT_EQ(ReasonOf(alice, "admin/createStats", {{"statistics", "not json"}}), Reason::BadArgument);
}

TEST_P(Profiles, LeaderboardAwardsNeedTheLastPlacing) {
    EXPECT_EQ(ReasonOf(alice, "create/awardAchivement", {{"achievement", "winnerweek"}}), Reason::NotAllowed);
    EXPECT_EQ(ReasonOf(alice, "create/awardAchivement", {{"achievement", "won500"}}), Reason::NotAllowed);
    // Points won last week (2026-12-14 .. 20).
    db_->Transact([&](store::Tx& tx) {
        // The time argument picks the period: seven days before the harness clock puts the 10
        // points on last week's board, the one "winnerweek" is judged by.
        Leaderboards::AddPoints(tx, alice, 10, clock_.UtcNow() - std::chrono::days(7), 0);
    });
    // PostgreSQL brings the change to the boards in memory a moment after the commit.
    int reason = -1;
    // At most 200 tries 25 ms apart, about five seconds. The loop stops at the first success, so
    // the award is granted once.
    for (int attempt = 0; attempt < 200 && reason != 0; ++attempt) {
        reason = ReasonOf(alice, "create/awardAchivement", {{"achievement", "winnerweek"}});
        if (reason != 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(reason, 0);
    // Alice is first of last week and is still refused the top 100 award.
    EXPECT_EQ(ReasonOf(alice, "create/awardAchivement", {{"achievement", "top100week"}}), Reason::NotAllowed);
    Json r = Call(alice, "read/getInitialDataNew");
    EXPECT_EQ(r["@playerAchivements"]["data"]["achievements"][0]["id"], "winnerweek");
    EXPECT_EQ(r["@lastRankPoints"][1]["data"]["leaderboard"][0]["rank"], 1);
    EXPECT_EQ(r["@lastRankPoints"][1]["data"]["leaderboard"][0]["score"], 10);
    // Index 0 is the day board. Points won seven days ago are not yesterday's, so it stays null
    // while the week at index 1 has a row.
    EXPECT_EQ(r["@lastRankPoints"][0], nullptr);
}

TEST_P(Profiles, LeaderboardAnswersTopRowsAroundAndOwn) {
    std::vector<std::string> players = {alice, bob};
    for (int i = 0; i < 12; ++i) players.push_back(NewPlayer("P" + std::to_string(i)));
    // Scores fall by one from 100: alice 100, bob 99, P0 98, down to P11 with 87. They are all
    // different, so the ranks don't depend on the equal times. The period has to be the month of
    // the harness clock.
    for (size_t i = 0; i < players.size(); ++i)
        db_->Exec("INSERT INTO qb_leaderboard (board, period, player_id, score, updated_at) VALUES ($1, $2, $3, $4, 0)",
                  {"monthRank", "2026-12", players[i], static_cast<int>(100 - i)});
    Json r = Call(bob, "read/getLeaderboard", {{"leaderboardId", "monthRank"}});
    Json top = r["@top100"]["data"]["leaderboard"];
    ASSERT_EQ(top.size(), 14u);
    EXPECT_EQ(top[0]["playerId"], alice);
    EXPECT_EQ(top[0]["rank"], 1);
    EXPECT_EQ(top[0]["score"], 100);
    EXPECT_EQ(top[0]["name"], "Alice");
    EXPECT_EQ(top[0]["data"]["country"], "dk");
    EXPECT_EQ(r["@personal2"]["data"]["leaderboard"][0]["rank"], 2);
    // Only one row stands above bob, yet the rows around him still number 11 of the 14: the window
    // is not cut short by the places missing above rank 1.
    EXPECT_EQ(r["@personal"]["data"]["leaderboard"].size(), 11u);
    EXPECT_TRUE(Call(bob, "read/getLeaderboard", {{"leaderboardId", "dayRank"}})["@personal2"]["data"]["leaderboard"]
                    .empty());
    EXPECT_EQ(ReasonOf(bob, "read/getLeaderboard", {{"leaderboardId", "allTime"}}), Reason::BadArgument);
}

// Supplies the engines as parameters; without it the TEST_P cases above would not run.
QUIBBIX_SCRIPT_ENGINES(Profiles);

}  // namespace
}  // namespace server::scripts::testing
