// The game, social, leaderboard and chat replies on the real service, in-process on loopback:
// Ann invites Bob, Bob sees and accepts the invitation, both list and load the game, Ann gives
// up (so the leaderboards have rows), they chat, befriend and search each other, and three
// players ask for a random game. Every reply is compared, member by member, with the recording
// the handler tests replay (HandlersTest); with QUIBBIX_RECORD_FIXTURES=1 they are recorded.

#include "ReplyFixtures.h"

#include "client/backend/PlayerData.h"
#include "platform/cloud/NetBackendClient.h"
#include "platform/engine/MainThreadQueue.h"
#include "server/service/Service.h"
#include "tests/client/support/TestService.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <deque>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Runs real clients against an in-process service. SignUp creates a player with a client and
// profile of its own, Run sends one script and waits for its answer, and Compare either records
// that answer or checks it against the recording. All steps share one service, so each reply
// depends on the calls made before it and the order in the test is part of what is recorded.
class RecordedGameRepliesTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The clients go first, while the service they talk to is still running.
        players.clear();
        service.service().Stop();
    }

    // The clients are built on this queue, so a test has to drain it while waiting or their
    // callbacks would not run.
    bool DrainUntil(const std::function<bool()>& done) { return apptest::DrainUntil(queue, done); }

    struct Player {
        std::unique_ptr<cloud::NetBackendClient> client;
        std::string id;
    };

    Player& SignUp(const std::string& name, const std::string& language, const std::string& country) {
        Player player;
        cloud::Settings settings;
        settings.serverUrl = service.service().BaseUrl();
        // A folder for each name keeps the stored profiles apart; GetStoredProfileId below then
        // gives this player's own id.
        settings.profileFolder = service.folder() / name;
        player.client = std::make_unique<cloud::NetBackendClient>(queue);
        player.client->Initialize(settings);
        bool done = false;
        player.client->AuthenticateAnonymous(
            true, [&](const std::string&) { done = true; },
            [&](int, int, const std::string& message) {
                // Set on failure too, so the wait ends at once and the message is reported instead
                // of a wait that never completes.
                done = true;
                ADD_FAILURE() << message;
            });
        EXPECT_TRUE(DrainUntil([&] { return done; }));
        player.id = player.client->GetStoredProfileId();
        PlayerData user;
        user.userId = player.id;
        user.userName = name;
        user.userNameLower = name;
        user.country = country;
        user.language = language;
        user.pushTokens = {"push-" + name};
        // Stored before the first script is run. The local variable is moved from here, so from
        // this point only players.back() may be used.
        players.push_back(std::move(player));
        Run(players.back(), "create/createPlayerData", {{"jsondata", ToJsonText(user)}});
        return players.back();
    }

    std::string Run(Player& player, const std::string& script, const Json& arguments) {
        // Empty means that no answer has come yet. The error callback gives it a value as well,
        // which ends the wait.
        std::optional<std::string> reply;
        player.client->RunScript(
            script, arguments.dump(), [&](const std::string& text) { reply = text; },
            [&](int status, int reason, const std::string& message) {
                reply = "";
                ADD_FAILURE() << script << ": " << status << " " << reason << " " << message;
            });
        EXPECT_TRUE(DrainUntil([&] { return reply.has_value(); })) << script;
        return reply.value_or("");
    }

    void Compare(const std::string& name, const std::string& reply) {
        // When recording, the raw reply is stored and nothing is compared. Ids are therefore still
        // in the recordings, and the comparison below has to replace them on both sides.
        if (fixtures::Recording()) {
            fixtures::Record(name, reply);
            return;
        }
        EXPECT_EQ(fixtures::Shape(WithoutIds(Json::parse(reply))).dump(2),
                  fixtures::Shape(WithoutIds(fixtures::Reply(name))).dump(2))
            << "the service's reply no longer has the recorded shape of " << name
            << "; record again with QUIBBIX_RECORD_FIXTURES=1";
    }

    // Objects keyed by player ids ("playerStats") get the same keys in every run.
    static Json WithoutIds(const Json& json) {
        if (json.is_array()) {
            Json out = Json::array();
            for (const auto& item : json) out.push_back(WithoutIds(item));
            return out;
        }
        if (!json.is_object()) return json;
        // A key counts as an id only if it has exactly 32 characters, all digits or lower-case a
        // to f. Names such as "playerStats" stay as they are.
        auto isId = [](const std::string& key) {
            return key.size() == 32 && key.find_first_not_of("0123456789abcdef") == std::string::npos;
        };
        Json out = Json::object();
        // The count starts again in each object and follows the order of its keys, which
        // ordered_json keeps. An object with the keys id A, "status", id B becomes "player0",
        // "status", "player1". Only keys are replaced, not ids that appear as values.
        int n = 0;
        for (const auto& [key, value] : json.items())
            out[isId(key) ? "player" + std::to_string(n++) : key] = WithoutIds(value);
        return out;
    }

    // Unwraps the part of the reply the script itself produced. A missing member yields null here
    // rather than an error, so a wrong reply shows up at the caller's next access.
    static Json R(const std::string& reply) { return Json::parse(reply)["data"]["response"]; }

    apptest::TestService service;
    engine::MainThreadQueue queue;
    // A deque, because push_back leaves references to its elements valid. The test holds ann and
    // bob while Cleo is added, which a vector could break by moving its elements.
    std::deque<Player> players;
};

TEST_F(RecordedGameRepliesTest, InvitationGameChatBoardsAndRandomGames) {
    Player& ann = SignUp("Ann", "en", "DK");
    Player& bob = SignUp("Bob", "de", "DE");

    Compare("invite-match", Run(ann, "create/inviteMatch", {{"playerId", ann.id}, {"oppId", bob.id}, {"pushMessage", "invited"}}));
    const std::string invited = Run(bob, "read/getPlayerGames2023", {{"playerId", bob.id}, {"ownerId", ""}, {"matchId", ""}});
    Compare("player-games-invited", invited);
    // Bob's own list supplies the match id, so the steps after this work only if the invitation
    // really reached him.
    const Json invite = R(invited)["@invitedGames"].at(0);
    const std::string matchId = invite["matchId"];
    Compare("accept-invite", Run(bob, "update/acceptInvite", {{"ownerId", ann.id}, {"matchId", matchId}}));
    Compare("player-games-active", Run(ann, "read/getPlayerGames2023", {{"playerId", ann.id}, {"ownerId", ""}, {"matchId", ""}}));
    const std::string gameData = Run(ann, "read/getGameData", {{"playerId", ann.id}, {"ownerId", ann.id}, {"matchId", matchId}});
    Compare("game-data", gameData);

    // The forfeit is the loaded match sent back with two members changed, so it has to follow
    // getGameData.
    Json forfeit = R(gameData)["@thisMatch"];
    forfeit["lastMove"] = "4";
    forfeit["status"] = "retiredLost";
    // This script takes its arguments as JSON text, so each is dumped once more: an id abc is sent
    // as "abc" with the quotes inside the string.
    Compare("take-turn", Run(ann, "update/takeTurn",
                             {{"playerId", Json(ann.id).dump()}, {"ownerId", Json(ann.id).dump()},
                              {"matchId", Json(matchId).dump()}, {"gameData", forfeit.dump()}}));
    Compare("leaderboard", Run(ann, "read/getLeaderboard", {{"leaderboardId", "weekRank"}}));

    for (const char* text : {"Hi Bob", "Good game", "Again?"})
        Run(ann, "messages/createMessage", {{"friendId", bob.id}, {"message", text}});
    // One message in the other direction, so the recorded conversation has both players as
    // senders.
    Run(bob, "messages/createMessage", {{"friendId", ann.id}, {"message", "Sure"}});
    Compare("all-messages", Run(bob, "messages/getAllMessages", {{"friendId", ann.id}, {"playerId", bob.id}}));

    Run(ann, "create/addFriend", {{"friendId", bob.id}});
    Compare("friends", Run(ann, "read/getFriendsList", {{"friendPlatform", "All"}}));
    Compare("search-players", Run(ann, "read/searchPlayers", {{"q", "bob"}}));

    Player& cleo = SignUp("Cleo", "da", "SE");
    // The same request is made three times and its answer depends on what is already waiting.
    // Cleo's first call creates a game, her second finds it still waiting, and Bob's then joins
    // it, so these lines cannot be reordered.
    Compare("random-created", Run(cleo, "read/getRandomGame", {{"playerId", cleo.id}}));
    Compare("random-waiting", Run(cleo, "read/getRandomGame", {{"playerId", cleo.id}}));
    Compare("random-joined", Run(bob, "read/getRandomGame", {{"playerId", bob.id}}));
}

}  // namespace
