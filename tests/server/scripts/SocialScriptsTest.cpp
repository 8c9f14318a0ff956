// Search, friends and chat.
#include "ScriptHarness.h"

namespace server::scripts::testing {
namespace {

// Runs the scripts for search, friends and chat as two stored players and checks the JSON they
// answer. Each test starts on a fresh database with Alice and Bob already created, and Call takes
// the acting player's id first, so a test switches sides by switching that id. The clock moves
// only when a test advances it, which the time and rate checks rely on. A few checks read the
// tables directly where a script's answer could hide a leftover row.
class Social : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // A skip in the base SetUp only returns from that function; without this check NewPlayer
        // would use an account store that was never created.
        if (IsSkipped()) return;
        alice = NewPlayer("Alice");
        bob = NewPlayer("Bob");
    }
    std::string alice, bob;
};

// Keeps the order of the matches, so comparing with a literal array also checks how the hits are
// sorted.
Json Names(const Json& matches) {
    Json names = Json::array();
    for (const auto& m : matches) names.push_back(m["profileName"]);
    return names;
}

TEST_P(Social, SearchNeedsThreeCharactersAndIgnoresCase) {
    NewPlayer("ABCdef");
    NewPlayer("xxabcxx");
    NewPlayer("Ærø Abc");
    NewPlayer("100%_sure");
    EXPECT_TRUE(Call(alice, "read/searchPlayers", {{"q", "ab"}})["data"]["matches"].empty());
    // Six characters as typed, but only two once the blanks around them are taken off, which is
    // still too few.
    EXPECT_TRUE(Call(alice, "read/searchPlayers", {{"q", "  ab  "}})["data"]["matches"].empty());
    EXPECT_EQ(Names(Call(alice, "read/searchPlayers", {{"q", "aBc"}})["data"]["matches"]),
              Json::parse(R"(["ABCdef","xxabcxx","Ærø Abc"])"));
    // The letters outside ASCII must fold too, which SQLite's built-in case folding does not do.
    EXPECT_EQ(Names(Call(alice, "read/searchPlayers", {{"q", "ÆRØ"}})["data"]["matches"]), Json::parse(R"(["Ærø Abc"])"));
    EXPECT_EQ(Names(Call(alice, "read/searchPlayers", {{"q", "0%_"}})["data"]["matches"]),
              Json::parse(R"(["100%_sure"])"))
        << "wildcards in the text are plain characters";
    EXPECT_EQ(Names(Call(alice, "read/searchPlayers", {{"q", "' OR 1=1 --"}})["data"]["matches"]), Json::array());
    Json hit = Call(bob, "read/searchPlayers", {{"q", "ali"}})["data"]["matches"][0];
    EXPECT_EQ(hit["profileId"], alice);
    EXPECT_TRUE(Call(alice, "read/searchPlayers", {{"q", "ali"}})["data"]["matches"].empty()) << "not oneself";
}

TEST_P(Social, FriendsAreAddedListedAndRemoved) {
    Call(alice, "create/addFriend", {{"friendId", bob}});
    // The second add must neither fail nor make a second entry, hence the single friend expected
    // below.
    Call(alice, "create/addFriend", {{"friendId", bob}});
    Json friends = Call(alice, "read/getFriendsList", {{"friendPlatform", "All"}})["data"]["friends"];
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["profileId"], bob);
    EXPECT_EQ(friends[0]["name"], "Bob");
    // Friendship goes one way: alice listing bob does not put her on his list.
    EXPECT_TRUE(Call(bob, "read/getFriendsList", {{"friendPlatform", "All"}})["data"]["friends"].empty());
    EXPECT_EQ(ReasonOf(alice, "create/addFriend", {{"friendId", "nobody"}}), Reason::NotFound);
    EXPECT_EQ(ReasonOf(alice, "create/addFriend", {{"friendId", alice}}), Reason::BadArgument);
    Call(alice, "delete/removeFriend", {{"friendId", bob}});
    EXPECT_TRUE(Call(alice, "read/getFriendsList", {{"friendPlatform", "All"}})["data"]["friends"].empty());
}

TEST_P(Social, ChatIsStoredWithAuthorAndTimeAndOnlyTheRecipientMarksRead) {
    Call(alice, "messages/createMessage", {{"friendId", bob}, {"message", "hej"}});
    clock_.Advance(std::chrono::milliseconds(1500));
    Call(bob, "messages/createMessage", {{"friendId", alice}, {"message", "hej selv"}});
    EXPECT_EQ(ReasonOf(alice, "messages/createMessage", {{"friendId", bob}, {"message", ""}}), Reason::BadArgument);

    Json chat = Call(alice, "messages/getAllMessages", {{"friendId", bob}, {"playerId", alice}})["allMessages"];
    ASSERT_EQ(chat.size(), 2u);
    // In the request friendId is the recipient, but in a stored message it is the author, here
    // alice.
    EXPECT_EQ(chat[0]["friendId"], alice);
    EXPECT_EQ(chat[0]["message"], "hej");
    EXPECT_EQ(chat[0]["read"], false);
    // The times are milliseconds written as text, so they are parsed before the 1500 of the clock
    // step can be compared.
    EXPECT_EQ(std::stoll(chat[1]["sentAt"].get<std::string>()) - std::stoll(chat[0]["sentAt"].get<std::string>()), 1500);
    EXPECT_EQ(Call(bob, "messages/getAllMessages", {{"friendId", alice}})["allMessages"], chat);

    Json ids = Json::array({chat[0]["messageId"], chat[1]["messageId"]});
    // Both ids are sent but only bob's message is addressed to alice, so one is marked.
    EXPECT_EQ(Call(alice, "messages/markMessagesAsRead", {{"messageIds", ids}})["marked"], 1);
    chat = Call(alice, "messages/getAllMessages", {{"friendId", bob}})["allMessages"];
    EXPECT_EQ(chat[0]["read"], false) << "alice wrote it; only bob marks it read";
    EXPECT_EQ(chat[1]["read"], true);
    // The ids are accepted as JSON text as well as a JSON array.
    EXPECT_EQ(Call(bob, "messages/markMessagesAsRead", {{"messageIds", ids.dump()}})["marked"], 1);
    EXPECT_EQ(ReasonOf(bob, "messages/markMessagesAsRead", {{"messageIds", Json::array({"1; DROP TABLE qb_chat"})}}),
              Reason::BadArgument);
}

TEST_P(Social, DeletingAPlayerTakesTheirRowsAlongAndLeavesTheOpponentsMatch) {
    Call(alice, "create/addFriend", {{"friendId", bob}});
    Call(bob, "create/addFriend", {{"friendId", alice}});
    Call(alice, "messages/createMessage", {{"friendId", bob}, {"message", "hej"}});
    Call(alice, "read/getRandomGame");
    Call(bob, "read/getRandomGame");
    // The first call left alice waiting and bob's joined her in a match; this one leaves her
    // waiting again, so the deletion has both a match to end and a waiting entry to clear.
    Call(alice, "read/getRandomGame");
    ASSERT_TRUE(accounts_->DeleteProfile(alice));
    // Bob keeps the match, ended, with alice shown as a deleted player.
    Json games = Call(bob, "read/getPlayerGames2023")["@activeGames"];
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0]["oppName"], "Deleted player");
    EXPECT_EQ(games[0]["status"], "retiredWon");
    EXPECT_TRUE(Call(bob, "read/getFriendsList")["data"]["friends"].empty());
    // Asked of the table itself, because the list read above could be empty merely for lack of a
    // profile to show.
    EXPECT_EQ(db_->Exec("SELECT COUNT(*) FROM qb_friends WHERE friend_id = $1", {alice}).front()[0].AsInt(), 0)
        << "the deleted id leaves bob's friend rows too";
    EXPECT_TRUE(Call(bob, "messages/getAllMessages", {{"friendId", alice}})["allMessages"].empty());
    EXPECT_TRUE(Call(bob, "read/searchPlayers", {{"q", "alice"}})["data"]["matches"].empty());
    // Had alice's entry remained, bob would have been paired with it instead of opening a game of
    // his own.
    EXPECT_EQ(Call(bob, "read/getRandomGame"), (Json{{"action", "createdGame"}})) << "alice no longer waits";
}

// Nobody writes to themselves, and one author writes at most so many messages a minute, to
// anyone: a stranger cannot fill a player's chat.
TEST_P(Social, ChatRefusesOneselfAndLimitsEachAuthor) {
    EXPECT_EQ(ReasonOf(alice, "messages/createMessage", {{"friendId", alice}, {"message", "me"}}), Reason::BadArgument);
    const std::string carol = NewPlayer("Carol");
    const int limit = config_.rateLimits.chatPerMinutePerSender;
    // Odd numbers go to bob and even ones to carol, so bob gets limit / 2 rounded down: with a
    // limit of 5 those are messages 1 and 3. The clock stands still, so all fall within one
    // minute.
    for (int i = 0; i < limit; ++i)
        Call(alice, "messages/createMessage", {{"friendId", i % 2 ? bob : carol}, {"message", "m" + std::to_string(i)}});
    EXPECT_EQ(ReasonOf(alice, "messages/createMessage", {{"friendId", bob}, {"message", "one more"}}), Reason::TooMany);
    EXPECT_EQ(Call(bob, "messages/getAllMessages", {{"friendId", alice}})["allMessages"].size(),
              static_cast<std::size_t>(limit / 2));
    EXPECT_EQ(ReasonOf(bob, "messages/createMessage", {{"friendId", alice}, {"message", "hi"}}), 0) << "bob's own count";
    clock_.Advance(std::chrono::seconds(61));
    EXPECT_EQ(ReasonOf(alice, "messages/createMessage", {{"friendId", bob}, {"message", "a minute later"}}), 0);
    Json self = Call(alice, "messages/getAllMessages", {{"friendId", alice}})["allMessages"];
    EXPECT_TRUE(self.empty()) << self.dump();
}

QUIBBIX_SCRIPT_ENGINES(Social);

}  // namespace
}  // namespace server::scripts::testing
