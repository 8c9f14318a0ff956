// The opponent's moves through the real-time channel, end to end: two real apps on the virtual
// clock against the real service on loopback, driven with the mouse. One player drags three
// tiles into a group and plays; the other, waiting in the game view, is offered the move and
// replays it, then exchanges two tiles while the first is in the main view, whose list follows.
// The service restarts mid-match; both channels come back by themselves and carry the next turn.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/lobby/MainViewController.h"
#include "client/shell/PopupManager.h"
#include "core/Game.h"
#include "core/GameSmall.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"
#include "server/service/Service.h"
#include "server/store/Store.h"
#include "tests/client/game/ServiceMatch.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;
using namespace gametest;

bool Listed(const std::vector<core::GameSmall>& section, const std::string& matchId) {
    for (const core::GameSmall& game : section)
        if (game.challengeId == matchId) return true;
    return false;
}

TileController* TileAt(TestApp& app, int place) {
    app.Use();
    return TileController::OnField(BoardManager::instance->boardFields[place]->object());
}

// The player's channel is open on the service (the app's clock runs meanwhile).
::testing::AssertionResult ChannelOpen(TestApp& app, TestService& service) {
    const std::string id = Id(app);
    return app.WaitUntil([&] { return service.service().RealTimeSocketsOf(id) == 1; }, "the real-time channel", 60);
}

TEST(RealTimeServiceTest, MovesArriveInRealTimeAndTheChannelSurvivesARestartOfTheService) {
    TestService service(apptest::TestServiceOptions{.seed = 7});
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(SignUp(bob, "Bob"));
    ASSERT_TRUE(StartRandomMatch(ann, bob));
    const GroupHolder holder = OpenWithAGroup(ann, bob);
    ASSERT_NE(holder.mover, nullptr) << "no rack held a run or a set";
    TestApp& a = *holder.mover;
    TestApp& b = holder.mover == &ann ? bob : ann;
    a.Use();
    const std::string aName = DataManager::instance->thisUser->userName;
    const std::string matchId = *Summary(a).challengeId;

    // B waits for the move in the game view.
    ASSERT_TRUE(OpenMatch(b, Summary(b)));
    ASSERT_TRUE(ChannelOpen(b, service));

    // A drags the three tiles into place with the mouse; the Play button shows; A plays.
    for (size_t k = 0; k < holder.group.size(); ++k)
        ASSERT_TRUE(DragOnBoard(a, holder.group[k].rackPlace, 112 + static_cast<int>(k))) << k;
    ASSERT_TRUE(a.WaitUntil([] { return BoardViewController::instance->playButtonActive; }, "the Play button"));
    ASSERT_TRUE(a.Tap("BoardView/Actions/Play"));
    ASSERT_TRUE(a.WaitUntil([] { return BoardViewController::instance->headline->text.rfind("Waiting for", 0) == 0; },
                            "the turn to be stored", 15));

    // B is offered the move through the channel, without reading the match again.
    ASSERT_TRUE(WaitForPopup(b, aName + " made a move. Now it's your turn!"));
    b.Use();
    EXPECT_EQ(PopupManager::instance->CurrentData()->type, PopupTypes::TURNTAKEN);
    EXPECT_TRUE(BoardViewController::instance->returnGame);
    EXPECT_EQ(GameManager::instance->thisGame.whosTurn, Id(b));
    EXPECT_EQ(GameManager::instance->thisGame.newTiles->size(), 3u);
    // "play" replays it: the three tiles fly onto B's board.
    ASSERT_TRUE(b.Tap("TurnTakenPop/Frame/Buttons1"));
    ASSERT_TRUE(b.WaitUntil([&] { return TileAt(b, 112) && TileAt(b, 113) && TileAt(b, 114); }, "the replayed tiles"));
    b.Advance(1.5);
    b.Use();
    EXPECT_EQ(BoardViewController::instance->headline->text, aName + " made a move");
    for (size_t k = 0; k < holder.group.size(); ++k) {
        const std::string tile = holder.group[k].tile;
        TileController* t = TileAt(b, 112 + static_cast<int>(k));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(std::to_string(t->tileColor) + "," + std::to_string(t->tileNumber) + "," + std::to_string(t->tileId), tile);
    }

    // A goes to the main view and reads the list once: the match waits there for B.
    ASSERT_TRUE(Leave(a));
    a.Use();
    DataManager::instance->GetPlayerGames("test");
    ASSERT_TRUE(a.WaitUntil([&] { return Listed(MainViewController::instance->theirTurn, matchId); }, "the match in their turn"));
    ASSERT_TRUE(ChannelOpen(a, service));

    // B exchanges two tiles: the exchange is chosen, two rack tiles tapped, the panel confirmed.
    b.Use();
    GameManager::instance->LetsSwap();
    ASSERT_TRUE(b.WaitForObject("SwapInfo/Confirm"));
    int chosen = 0;
    for (int p = 0; p < 20 && chosen < 2; ++p) {
        b.Use();
        if (!TileController::OnField(BoardManager::instance->inventoryFields[p]->object())) continue;
        ASSERT_TRUE(b.Tap("Inv" + std::to_string(p)));
        ++chosen;
    }
    b.Use();
    ASSERT_EQ(GameManager::instance->tilesToSwap.size(), 2u);
    ASSERT_TRUE(b.Tap("SwapInfo/Confirm"));
    const std::string aId = Id(a);
    ASSERT_TRUE(b.WaitUntil([&] { return GameManager::instance->thisGameSmall.nextPlayer == aId; }, "the exchange to be stored", 15));
    EXPECT_EQ(Read(b, Summary(b)).lastMove, "3");

    // A's list follows without asking: the match moves to A's turn, the exchange its last move.
    ASSERT_TRUE(a.WaitUntil([&] { return Listed(MainViewController::instance->myTurn, matchId); }, "the match in A's turn"));
    a.Use();
    for (const core::GameSmall& game : DataManager::instance->gamesList) {
        if (game.challengeId == matchId) {
            EXPECT_EQ(game.lastMove, "3");
        }
    }

    // The service restarts. Each app's channel comes back by itself on its own clock.
    service.Restart();
    ASSERT_TRUE(ChannelOpen(a, service));
    ASSERT_TRUE(ChannelOpen(b, service));
    for (TestApp* app : {&a, &b}) {
        app->Use();
        EXPECT_TRUE(BrainCloudInterface::instance->isRTTEnabled);
    }

    // A later turn reaches B, still waiting in the game view, through the new channel.
    ASSERT_TRUE(OpenMatch(a, Summary(a)));
    ASSERT_TRUE(Pass(a));
    ASSERT_TRUE(WaitForPopup(b, aName + " passed. Now it's your turn!"));
    b.Use();
    EXPECT_EQ(GameManager::instance->thisGame.lastMove, "2");
    EXPECT_EQ(GameManager::instance->thisGame.whosTurn, Id(b));
}

// On PostgreSQL the service hears its own turns through its listening connection. A turn
// committed while that connection is lost never becomes a frame; once the service listens
// again it tells every socket so, and the opponent waiting in the game view reads the match
// again and is offered the move as the frame would have offered it.
TEST(RealTimeServiceTest, AMoveWhoseFrameWasLostReachesTheOpenGameView) {
    if (!apptest::PostgresAvailable()) GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
    // The listener stays away 3 s (real time), so the pass below surely falls in the gap.
    TestService service(apptest::TestServiceOptions{.seed = 7, .postgres = true, .relistenPauseMs = 3000});
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(SignUp(bob, "Bob"));
    ASSERT_TRUE(StartRandomMatch(ann, bob));
    TestApp& a = Summary(ann).nextPlayer == Id(ann) ? ann : bob;
    TestApp& b = &a == &ann ? bob : ann;
    a.Use();
    const std::string aName = DataManager::instance->thisUser->userName;
    ASSERT_TRUE(OpenMatch(b, Summary(b)));
    ASSERT_TRUE(ChannelOpen(b, service));
    ASSERT_TRUE(OpenMatch(a, Summary(a)));

    server::store::Database& db = service.service().Db();
    std::atomic<bool> listening{false};
    const auto watch = db.OnReconnected([&listening] { listening = true; });
    // The listening connection is the one that listens on a channel of the test's own.
    const std::string probe = "probe_" + server::store::AccountStore::NewId();
    const auto probeId = db.Listen(probe, [](const std::string&) {});
    auto rows = db.Exec("SELECT pid FROM pg_stat_activity WHERE query LIKE $1 AND pid <> pg_backend_pid()",
                        {"%" + probe + "%"});
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(db.Exec("SELECT pg_terminate_backend(CAST($1 AS INTEGER), 5000) AS done", {rows.front()["pid"].AsInt()})
                  .front()["done"]
                  .AsInt(),
              1);
    db.Unlisten(probeId);

    ASSERT_TRUE(Pass(a));
    ASSERT_FALSE(listening) << "the pass was stored after the service listened again: its frame was not lost";
    ASSERT_TRUE(a.WaitUntil([&] { return listening.load(); }, "the service to listen again", 600));
    db.Unlisten(watch);

    ASSERT_TRUE(WaitForPopup(b, aName + " passed. Now it's your turn!", 30));
    b.Use();
    EXPECT_EQ(PopupManager::instance->CurrentData()->type, PopupTypes::TURNTAKEN);
    EXPECT_EQ(GameManager::instance->thisGame.whosTurn, Id(b));
    EXPECT_EQ(GameManager::instance->thisGame.lastMove, "2");
    // "play" replays the pass; the game view is B's to play.
    ASSERT_TRUE(b.Tap("TurnTakenPop/Frame/Buttons1"));
    b.Advance(2);
    b.Use();
    EXPECT_EQ(BoardViewController::instance->playState, "play");
}

}  // namespace
