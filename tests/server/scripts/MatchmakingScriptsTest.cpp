// Random and league matchmaking, invitations.
#include "ScriptHarness.h"
#include "core/GameSmall.h"

namespace server::scripts::testing {
namespace {

class Matchmaking : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here before any player is created.
        if (IsSkipped()) return;
        alice = NewPlayer("Alice", "dk", "da");
        bob = NewPlayer("Bob", "se", "se");
    }
    // Profile ids, set anew for each test; they serve both as the caller and as playerId or oppId
    // in the script data.
    std::string alice, bob;
};

TEST_P(Matchmaking, RandomGameQueuesThenPairsWithAnotherPlayer) {
    EXPECT_EQ(Call(alice, "read/getRandomGame", {{"playerId", alice}}), (Json{{"action", "createdGame"}}));
    // Alice's own entry is the one waiting at this point. The empty reply tells "already queued"
    // apart from "createdGame", which means that a new entry was made.
    EXPECT_EQ(Call(alice, "read/getRandomGame", {{"playerId", alice}}), Json::object()) << "never paired with oneself";
    Json joined = Call(bob, "read/getRandomGame", {{"playerId", bob}});
    ASSERT_EQ(joined["action"], "joinedGame");
    // The summary is written from Bob's side, so the opponent is Alice. She also owns the game,
    // because she was the one waiting.
    core::GameSmall game = core::GameSmallFromJson(joined["game"]);
    EXPECT_EQ(game.oppId, alice);
    EXPECT_EQ(game.oppName, "Alice");
    EXPECT_EQ(game.ownerId, alice);
    EXPECT_EQ(game.lastMove, "0");
    auto frames = TakeFrames();
    // Only the waiting player needs a frame, since Bob learns of the game from the reply to his
    // own call.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].to, alice);
    EXPECT_EQ(frames[0].operation, "UPDATE_SUMMARY");
    EXPECT_EQ(frames[0].status["gameState"], "accepted");
    // The frame is cut to what its receiver may see: Alice gets her own 14 tiles, while Bob's hand
    // arrives as an empty list and the bag as a bare count.
    EXPECT_EQ(frames[0].status["playerTiles"][alice].size(), 14u);
    EXPECT_TRUE(frames[0].status["playerTiles"][bob].empty());
    EXPECT_TRUE(frames[0].status["bagTiles"].empty()) << "the bag is never sent";
    EXPECT_EQ(frames[0].status["bagCount"], 78);
    EXPECT_EQ(Call(alice, "read/getPlayerGames2023")["@activeGames"].size(), 1u);
    // Had her old entry survived the pairing, this call would return the empty object, as the
    // second call above did.
    EXPECT_EQ(Call(alice, "read/getRandomGame", {{"playerId", alice}}), (Json{{"action", "createdGame"}}))
        << "the queue entry was used up";
}

TEST_P(Matchmaking, LeagueGamesPairOnlyWithinADivision) {
    std::string carol = NewPlayer("Carol");
    // This has to run before setDivision, while Alice still has the division she was created with.
    EXPECT_EQ(ReasonOf(alice, "read/getLeagueGame", {{"playerId", alice}, {"league", 0}}), Reason::WrongState);
    // Reads the whole user entity, changes the one field and writes everything back as JSON text,
    // so the player's other stored data is kept.
    auto setDivision = [&](const std::string& who, int division) {
        Json user = Call(who, "admin/getUserData", {{"profileId", who}}, true)["userEntity"];
        user["data"]["division"] = division;
        Call(who, "admin/updateUserData", {{"entityId", user["entityId"]}, {"json", user["data"].dump()}}, true);
    };
    setDivision(alice, 1);
    setDivision(bob, 2);
    setDivision(carol, 1);
    EXPECT_EQ(Call(alice, "read/getLeagueGame", {{"playerId", alice}, {"league", 1}})["action"], "createdGame");
    // Bob asks for league 1 while Alice waits in it, but his stored division is 2. If the request
    // decided, he would get "joinedGame" here; instead he queues apart, and Carol, stored in
    // division 1, is the one who meets Alice.
    EXPECT_EQ(Call(bob, "read/getLeagueGame", {{"playerId", bob}, {"league", 1}})["action"], "createdGame")
        << "the division is the stored one, not the one asked for";
    Json joined = Call(carol, "read/getLeagueGame", {{"playerId", carol}, {"league", 1}});
    ASSERT_EQ(joined["action"], "joinedGame");
    EXPECT_EQ(joined["game"]["oppId"], alice);
    EXPECT_EQ(joined["game"]["isleague"], true);
    EXPECT_EQ(joined["game"]["league"], 1);
}

TEST_P(Matchmaking, InvitationIsAcceptedByTheInvitedPlayerOnly) {
    Json sent = Call(alice, "create/inviteMatch", {{"playerId", alice}, {"oppId", bob}, {"pushMessage", "x"}});
    // The reply goes to Alice but carries Bob's push token and Bob's language, the "se" given in
    // SetUp, so a push message can be made to suit its receiver.
    EXPECT_EQ(sent["tokens"], Json::array({"push-Bob"}));
    EXPECT_EQ(sent["language"], "se");
    auto frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].to, bob);
    EXPECT_EQ(frames[0].operation, "CREATE_MATCH");
    EXPECT_EQ(frames[0].status["gameState"], "invite");
    EXPECT_EQ(frames[0].from["id"], alice);
    EXPECT_EQ(frames[0].from["name"], "Alice");

    Json invited = Call(bob, "read/getPlayerGames2023")["@invitedGames"];
    ASSERT_EQ(invited.size(), 1u);
    // The invited player's list is where the match id comes from; accepting needs it together with
    // the owner's id.
    const std::string matchId = invited[0]["matchId"];
    EXPECT_EQ(invited[0]["ownerId"], alice);
    EXPECT_EQ(invited[0]["version"], 1);
    EXPECT_EQ(invited[0]["players"][0]["playerName"], "Alice");
    // An open invitation appears in neither of the inviter's lists; the game becomes active for
    // her only once Bob accepts.
    EXPECT_TRUE(Call(alice, "read/getPlayerGames2023")["@invitedGames"].empty());
    EXPECT_TRUE(Call(alice, "read/getPlayerGames2023")["@activeGames"].empty());

    // The owner tries first, while the invitation is still open, so the refusal is about who asks
    // and not about the state. Bob's success right after shows that the failed attempt left the
    // invitation intact.
    EXPECT_EQ(ReasonOf(alice, "update/acceptInvite", {{"ownerId", alice}, {"matchId", matchId}}), Reason::NotAllowed);
    Json accepted = Call(bob, "update/acceptInvite", {{"ownerId", alice}, {"matchId", matchId}});
    EXPECT_EQ(accepted["@matchId"], matchId);
    Json game = accepted["@acceptedGame"];
    EXPECT_EQ(game["owner"], alice);
    EXPECT_EQ(game["lastMove"], "0");
    EXPECT_EQ(game["playerStats"][alice]["name"], "Alice");
    EXPECT_EQ(game["playerStats"][alice]["country"], "dk");
    EXPECT_EQ(game["playerStats"][alice]["lang"], "da");
    EXPECT_EQ(game["playerStats"][bob]["status"], "open");
    frames = TakeFrames();
    // The invitation's frame was taken earlier, so a single frame here also shows that Alice's
    // refused attempt sent nothing.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].to, alice);
    EXPECT_EQ(frames[0].operation, "UPDATE_SUMMARY");
    EXPECT_EQ(frames[0].status["gameState"], "accepted");
    // Accepting works once: the same call from the same player now fails on the state of the
    // match.
    EXPECT_EQ(ReasonOf(bob, "update/acceptInvite", {{"ownerId", alice}, {"matchId", matchId}}), Reason::WrongState);
    EXPECT_EQ(Call(alice, "read/getPlayerGames2023")["@activeGames"].size(), 1u);
}

TEST_P(Matchmaking, RejectedInvitationIsGone) {
    Call(alice, "create/inviteMatch", {{"playerId", alice}, {"oppId", bob}, {"pushMessage", "x"}});
    const std::string matchId = Call(bob, "read/getPlayerGames2023")["@invitedGames"][0]["matchId"];
    // An outsider is refused with NotAPlayer, unlike the owner's NotAllowed when accepting, and
    // Bob can still reject the invitation afterwards.
    EXPECT_EQ(ReasonOf(NewPlayer("Mallory"), "update/rejectInvite", {{"ownerId", alice}, {"matchId", matchId}}),
              Reason::NotAPlayer);
    Call(bob, "update/rejectInvite", {{"ownerId", alice}, {"matchId", matchId}});
    EXPECT_TRUE(Call(bob, "read/getPlayerGames2023")["@invitedGames"].empty());
    // An empty list alone could hide a record that is still stored, so the match is also looked up
    // by its id.
    EXPECT_EQ(StoredText(matchId), "");
}

TEST_P(Matchmaking, InvitationsNeedAnotherExistingPlayer) {
    // Alice does exist, so inviting herself is a bad argument and not a missing player. NotFound
    // is kept for an id that matches nobody, and leaving oppId out counts as a bad argument too.
    EXPECT_EQ(ReasonOf(alice, "create/inviteMatch", {{"playerId", alice}, {"oppId", alice}}), Reason::BadArgument);
    EXPECT_EQ(ReasonOf(alice, "create/inviteMatch", {{"playerId", alice}, {"oppId", "nobody"}}), Reason::NotFound);
    EXPECT_EQ(ReasonOf(alice, "create/inviteMatch", {{"playerId", alice}}), Reason::BadArgument);
}

QUIBBIX_SCRIPT_ENGINES(Matchmaking);

}  // namespace
}  // namespace server::scripts::testing
