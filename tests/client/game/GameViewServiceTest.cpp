// A match end to end: two real apps on the virtual clock against the real service on loopback.
// One player lays a move and presses Play, the service stores it, the other opens the match and
// sees the move replayed, tries an illegal board, then passes; the first sees the pass.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "core/Game.h"
#include "core/GameSmall.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"
#include "tests/client/game/ServiceMatch.h"

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;
using namespace gametest;

TEST(GameViewServiceTest, APlayIsStoredReplayedAndAnsweredWithAPass) {
    // A seeded deal, so the racks (and whether the first mover holds a group) are the same in
    // every run.
    TestService service(apptest::TestServiceOptions{.seed = 7});
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(SignUp(bob, "Bob"));

    // A random match: Ann waits, Bob joins.
    ASSERT_TRUE(StartRandomMatch(ann, bob));

    // The player to move lays three tiles if the rack holds a group; otherwise passes and the
    // other player tries (a few rounds at most).
    const GroupHolder holder = OpenWithAGroup(ann, bob);
    ASSERT_NE(holder.mover, nullptr) << "no rack held a run or a set";
    const std::vector<Pick>& group = holder.group;
    TestApp* mover = holder.mover;
    TestApp& a = *mover;
    TestApp& b = mover == &ann ? bob : ann;
    b.Use();
    const std::string bName = DataManager::instance->thisUser->userName;

    // A lays the group on the middle row and presses Play.
    for (size_t k = 0; k < group.size(); ++k) ASSERT_NO_FATAL_FAILURE(LayOnBoard(a, group[k].rackPlace, 112 + static_cast<int>(k)));
    a.Use();
    BoardViewController::instance->ShowButton(BoardViewController::instance->playButton);
    BoardViewController::instance->playButton->interactable = true;
    a.Advance(0.5);
    ASSERT_TRUE(a.Tap("BoardView/Actions/Play"));
    ASSERT_TRUE(a.WaitUntil([&] { return BoardViewController::instance->headline->text == "Waiting for " + bName + " to move"; },
                            "the turn to be stored", 15));

    // The service stored it: read back.
    const core::GameSmall aSmall = Summary(a);
    const core::Game stored = Read(a, aSmall);
    ASSERT_TRUE(stored.boardTiles.has_value());
    ASSERT_EQ(stored.boardTiles->size(), 3u);
    for (size_t k = 0; k < group.size(); ++k)
        EXPECT_EQ(stored.boardTiles->at(k), std::to_string(112 + k) + "," + group[k].tile);
    EXPECT_NE(stored.whosTurn, Id(a));

    // B opens the match and sees the three tiles fly in one after another.
    const core::GameSmall bSmall = Summary(b);
    Steps steps;
    ASSERT_TRUE(OpenMatch(b, bSmall, &steps));
    const double fresh = steps.At("AnimateNewBoardTiles");
    ASSERT_GE(fresh, 0);
    for (int k = 0; k < 3; ++k) {
        const double attached = steps.At("attach " + std::to_string(112 + k));
        ASSERT_GE(attached, 0) << k;
        EXPECT_NEAR(attached - fresh, 0.025 + 0.2 * k + 0.4, 2.0 / 60) << k;
    }
    EXPECT_NEAR(steps.At("UnlockTiles") - fresh, 0.025 + 0.2 * 3 + 0.25, 2.0 / 60);
    b.Use();
    for (int k = 0; k < 3; ++k)
        EXPECT_NE(TileController::OnField(BoardManager::instance->boardFields[112 + k]->object()), nullptr);

    // An illegal board (one tile alone) shakes and sends nothing.
    b.Use();
    int free = -1;
    for (int j = 0; j < 20 && free < 0; ++j)
        if (TileController::OnField(BoardManager::instance->inventoryFields[j]->object())) free = j;
    ASSERT_GE(free, 0);
    ASSERT_NO_FATAL_FAILURE(LayOnBoard(b, free, 0));
    b.Use();
    TileController* lone = TileController::OnField(BoardManager::instance->boardFields[0]->object());
    GameManager::instance->TakeTurn(true);
    b.Advance(0.1);
    b.Use();
    EXPECT_TRUE(lone->isShaking);
    b.Advance(1);
    EXPECT_EQ(Read(b, bSmall).boardTiles->size(), 3u);  // nothing sent
    b.Use();
    lone->object()->SetParent(BoardManager::instance->inventoryFields[free]->object(), false);
    b.Frames(1);

    // B passes; the service stores a pass.
    ASSERT_TRUE(Pass(b));
    const core::Game afterPass = Read(b, bSmall);
    EXPECT_EQ(afterPass.lastMove, "2");
    EXPECT_EQ(afterPass.whosTurn, Id(a));

    // A opens the match again and sees the pass.
    ASSERT_TRUE(Leave(a));
    core::GameSmall again = Summary(a);
    ASSERT_TRUE(OpenMatch(a, again));
    a.Use();
    EXPECT_EQ(BoardViewController::instance->headline->text, bName + " passed");
}

}  // namespace
