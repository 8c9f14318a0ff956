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

// Three free places in one row that touch no tile, in the row or above or below (lines run both
// ways), searched from the middle row outwards; -1 if none.
int FreeSpan(const core::Game& g) {
    std::set<int> taken;
    for (const std::string& t : g.boardTiles.value_or(std::vector<std::string>{})) taken.insert(std::stoi(t));
    const auto free = [&](int row, int col) { return row < 0 || row >= 15 || col < 0 || col >= 15 || !taken.count(row * 15 + col); };
    for (int k = 0; k < 15; ++k) {
        const int row = 7 + ((k + 1) / 2) * (k % 2 ? 1 : -1);
        for (int col = 0; col + 3 <= 15; ++col) {
            bool clear = true;
            for (int r = row - 1; r <= row + 1 && clear; ++r)
                for (int c = col - 1; c <= col + 3 && clear; ++c) clear = free(r, c);
            if (clear) return row * 15 + col;
        }
    }
    return -1;
}

// The service also runs the computer players' round on its own every second, so a bot's answer
// may arrive while the game view is still open and bring its popup: the player closes any popup
// before the next move.
void CloseAnyPopup(TestApp& app) {
    for (int k = 0; k < 3; ++k) {
        app.Use();
        if (!PopupManager::instance || !PopupManager::instance->CurrentData()) return;
        PopupManager::instance->ClosePop();
        app.Advance(0.5);
    }
}

int RackSize(const core::Game& g) { return static_cast<int>(g.playerTiles.value_or(std::vector<std::string>{}).size()); }

// Does the move and waits for the service's answer to its "update/takeTurn" (not for a headline:
// the bot's own round may already have answered it by then).
template <class Move>
::testing::AssertionResult Submit(TestApp& app, Move&& move) {
    app.Use();
    std::optional<bool> refused;
    const auto token = BrainCloudInterface::SubscribeCloudResponse([&](std::string_view, const ResponseData& r) {
        if (r.scriptName == "update/takeTurn") refused = r.hasErrors;
    });
    auto r = move();
    if (r) r = app.WaitUntil([&] { return refused.has_value(); }, "the turn's answer", 15);
    app.Use();
    BrainCloudInterface::UnsubscribeCloudResponse(token);
    if (r && *refused) return ::testing::AssertionFailure() << "the service refused the turn";
    return r;
}

// Lays the group at the place and presses Play.
::testing::AssertionResult Play(TestApp& app, const std::vector<Pick>& group, int place) {
    for (size_t k = 0; k < group.size(); ++k) {
        LayOnBoard(app, group[k].rackPlace, place + static_cast<int>(k));
        if (::testing::Test::HasFatalFailure()) return ::testing::AssertionFailure() << "a tile did not move";
    }
    app.Use();
    BoardViewController::instance->ShowButton(BoardViewController::instance->playButton);
    BoardViewController::instance->playButton->interactable = true;
    app.Advance(0.5);
    return Submit(app, [&] { return app.Tap("BoardView/Actions/Play"); });
}

::testing::AssertionResult PassTurn(TestApp& app) {
    return Submit(app, [&] {
        app.Use();
        GameManager::instance->MakeAPass(false);
        return ::testing::AssertionSuccess();
    });
}

// The forfeit as the game sends it: the open match's record with "lastMove" "4" through
// "update/takeTurn".
::testing::AssertionResult Forfeit(TestApp& app) {
    return Submit(app, [&] {
        app.Use();
        core::Game& game = GameManager::instance->thisGame;
        game.lastMove = "4";
        const auto text = [](const std::string& v) { return nlohmann::json(v).dump(); };
        BrainCloudInterface::CallCloudScript(
            "update/takeTurn", CloudScriptData{{"playerId", text(Id(app))},
                                               {"ownerId", text(*GameManager::instance->thisGameSmall.ownerId)},
                                               {"matchId", text(GameManager::instance->challengeId)},
                                               {"gameData", core::ToJson(game).dump()}});
        return ::testing::AssertionSuccess();
    });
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
        CloseAnyPopup(ann);
        ASSERT_TRUE(OpenMatch(ann, s));
        const std::vector<Pick> group = LegalGroup(g);
        const int place = FreeSpan(g);
        const bool canDraw = RackSize(g) < 20 && g.bagCount > 0;
        if (turns == kMaxTurns || (group.empty() && !canDraw) || (!group.empty() && place < 0 && !canDraw)) {
            ASSERT_TRUE(Forfeit(ann));
            forfeited = true;
        } else if (!group.empty() && place >= 0) {
            std::string what = "at " + std::to_string(place) + ":";
            for (const Pick& p : group) what += " " + p.tile;
            what += " board:";
            for (const std::string& t : g.boardTiles.value_or(std::vector<std::string>{})) what += " " + t;
            ASSERT_TRUE(Play(ann, group, place)) << what;
            ++lays;
        } else {
            ASSERT_TRUE(PassTurn(ann));
            ++passes;
        }
        ++turns;
        ASSERT_TRUE(Leave(ann));
        if (forfeited) {
            s = Summary(ann);
            g = Read(ann, s);
            break;
        }
        // The bot's answer. A round that lost a race with the service's own round leaves the
        // turn to the next one: a few rounds at most.
        for (int round = 0; round < 3; ++round) {
            service.service().RunTask("bot/play");
            s = Summary(ann);
            g = Read(ann, s);
            if (g.whosTurn == Id(ann) || kFinished.count(g.status.value_or(""))) break;
        }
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
    CloseAnyPopup(ann);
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
