// A match against a computer player end to end: one real app on the virtual clock against the
// real service on loopback with its computer players (no delay). The player signs up, finds
// "Bot Hard" through the player search, challenges it, and plays the match in the game view
// until it ends: a group of three from the rack when it holds one, a pass otherwise, a forfeit
// when stuck or after a bounded number of turns. The test runs the service's computer-player
// round itself after each of the player's moves, so the bot answers at a known moment.

#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/SearchData.h"
#include "client/backend/SearchPlayersListHandler.h"
#include "client/game/BoardViewController.h"
#include "client/game/GameManager.h"
#include "client/shell/PopupManager.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTemplates.h"
#include "core/Game.h"
#include "core/GameSmall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "server/service/Service.h"
#include "tests/client/game/ServiceMatch.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;
using apptest::TestServiceOptions;
using namespace gametest;

const std::set<std::string> kFinished{"closed", "retiredWon", "retiredLost"};

// Searches as the search list does: "read/searchPlayers" through the gateway, the rows from the
// handler's event.
std::vector<SearchData> Search(TestApp& app, const std::string& text) {
    app.Use();
    std::optional<std::vector<SearchData>> rows;
    const auto token = SearchPlayersListHandler::onSearchPlayersResponse.Subscribe([&](std::string_view, const ResponseData& r) {
        if (!r.hasErrors && !r.dataArray.empty()) rows = std::any_cast<std::vector<SearchData>>(r.dataArray.at(0));
    });
    BrainCloudInterface::CallCloudScript("read/searchPlayers", CloudScriptData{{"q", text}});
    app.WaitUntil([&] { return rows.has_value(); }, "the search rows");
    app.Use();
    SearchPlayersListHandler::onSearchPlayersResponse.Unsubscribe(token);
    return rows.value_or(std::vector<SearchData>{});
}

// Three free places in one row with a free place (or the edge) on either side; -1 if none.
int FreeSpan(const core::Game& g) {
    std::set<int> taken;
    for (const std::string& t : g.boardTiles.value_or(std::vector<std::string>{})) taken.insert(std::stoi(t));
    for (int row = 7, k = 0; k < 15; ++k, row = 7 + ((k + 1) / 2) * (k % 2 ? 1 : -1)) {
        for (int col = 0; col + 3 <= 15; ++col) {
            bool free = true;
            for (int c = col - 1; c <= col + 3 && free; ++c)
                if (c >= 0 && c < 15 && taken.count(row * 15 + c)) free = false;
            if (free) return row * 15 + col;
        }
    }
    return -1;
}

int RackSize(const core::Game& g) { return static_cast<int>(g.playerTiles.value_or(std::vector<std::string>{}).size()); }

// Lays the group at the place and presses Play; waits for the service's answer.
::testing::AssertionResult Play(TestApp& app, const std::vector<Pick>& group, int place) {
    for (size_t k = 0; k < group.size(); ++k) {
        LayOnBoard(app, group[k].rackPlace, place + static_cast<int>(k));
        if (::testing::Test::HasFatalFailure()) return ::testing::AssertionFailure() << "a tile did not move";
    }
    app.Use();
    BoardViewController::instance->ShowButton(BoardViewController::instance->playButton);
    BoardViewController::instance->playButton->interactable = true;
    app.Advance(0.5);
    if (auto r = app.Tap("BoardView/Actions/Play"); !r) return r;
    return app.WaitUntil([&] { return BoardViewController::instance->headline->text.find("Waiting") == 0 ||
                                      GameManager::instance->thisGame.playerTileSum.value_or("") == "0"; },
                         "the turn to be stored", 15);
}

// The forfeit as the game sends it: the open match's record with "lastMove" "4" through
// "update/takeTurn".
::testing::AssertionResult Forfeit(TestApp& app) {
    app.Use();
    core::Game& game = GameManager::instance->thisGame;
    game.lastMove = "4";
    const auto text = [](const std::string& s) { return nlohmann::json(s).dump(); };
    bool answered = false;
    const auto token = BrainCloudInterface::SubscribeCloudResponse([&](std::string_view, const ResponseData& r) {
        if (r.scriptName == "update/takeTurn") answered = true;
    });
    BrainCloudInterface::CallCloudScript(
        "update/takeTurn", CloudScriptData{{"playerId", text(Id(app))},
                                           {"ownerId", text(*GameManager::instance->thisGameSmall.ownerId)},
                                           {"matchId", text(GameManager::instance->challengeId)},
                                           {"gameData", core::ToJson(game).dump()}});
    auto r = app.WaitUntil([&] { return answered; }, "the forfeit's answer");
    app.Use();
    BrainCloudInterface::UnsubscribeCloudResponse(token);
    return r;
}

TEST(BotMatchServiceTest, APlayerChallengesBotHardFromTheSearchAndPlaysTheMatchToItsEnd) {
    TestService service(TestServiceOptions{.botsWithoutDelay = true, .seed = 11});
    service.service().RunTask("bot/play");  // the computer players' accounts exist
    TestApp ann(service, TestAppOptions::Profile("ann"));
    ASSERT_TRUE(SignUp(ann, "Ann"));

    const std::vector<SearchData> rows = Search(ann, "bot hard");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].profileName, "Bot Hard");

    Call(ann, "create/inviteMatch", {{"playerId", Id(ann)}, {"oppId", rows[0].profileId}, {"pushMessage", ""}});
    ASSERT_TRUE(DismissPopup(ann));  // "invitation sent"
    service.service().RunTask("bot/play");  // accepted at once (and its first turn if it begins)
    service.service().RunTask("bot/play");

    constexpr int kMaxTurns = 10;
    int turns = 0, lays = 0, passes = 0;
    bool forfeited = false;
    core::GameSmall s = Summary(ann);
    ASSERT_EQ(s.oppId, rows[0].profileId);
    core::Game g = Read(ann, s);
    while (!kFinished.count(g.status.value_or(""))) {
        ASSERT_EQ(g.whosTurn, Id(ann)) << "the bot did not answer";
        ASSERT_TRUE(OpenMatch(ann, s));
        const std::vector<Pick> group = LegalGroup(g);
        const int place = FreeSpan(g);
        const bool canDraw = RackSize(g) < 20 && g.bagCount > 0;
        if (turns == kMaxTurns || (group.empty() && !canDraw) || (!group.empty() && place < 0 && !canDraw)) {
            ASSERT_TRUE(Forfeit(ann));
            forfeited = true;
        } else if (!group.empty() && place >= 0) {
            ASSERT_TRUE(Play(ann, group, place));
            ++lays;
        } else {
            ASSERT_TRUE(Pass(ann));
            ++passes;
        }
        ++turns;
        ASSERT_TRUE(Leave(ann));
        service.service().RunTask("bot/play");  // the bot's answer
        s = Summary(ann);
        g = Read(ann, s);
        if (forfeited) break;
    }
    RecordProperty("turns", turns);
    RecordProperty("lays", lays);
    RecordProperty("passes", passes);

    // The service stored the end.
    ASSERT_TRUE(kFinished.count(g.status.value_or(""))) << "status " << g.status.value_or("");
    if (forfeited) {
        EXPECT_EQ(g.status, "retiredLost");
    }

    // The app shows the finished match: its headline, and no Play or Pass to press.
    ASSERT_TRUE(OpenMatch(ann, s));
    ann.Use();
    BoardViewController* view = BoardViewController::instance;
    if (forfeited) {
        EXPECT_EQ(view->headline->text, text::Fill(LanguageManager::TEXT["you_retired_and_lost"], text::kPoints, "50"));
    } else {
        EXPECT_FALSE(view->headline->text.empty());
        EXPECT_EQ(view->headline->text.find("Waiting"), std::string::npos) << view->headline->text;
    }
    EXPECT_FALSE(view->playButton->interactable);
    EXPECT_FALSE(view->passButton->interactable);
}

}  // namespace
