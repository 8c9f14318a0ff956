// The paths a player meets when something goes wrong, each on the real service: a refused lay
// followed by a pass, leaving the view during an exchange, a turn the service refuses, and the
// end of a match by a forfeit.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/backend/DataManager.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/lobby/MainViewController.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupManager.h"
#include "core/BoardJudge.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"
#include "tests/client/game/ServiceMatch.h"
#include "tests/client/support/TestApp.h"
#include "tests/client/support/TestService.h"

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;
using namespace gametest;

// Two players in a random match; `mover` is the one to move, with the match open.
struct Table {
    explicit Table(apptest::TestBoardJudge judge = nullptr) : service(apptest::TestServiceOptions{.seed = 7}, std::move(judge)) {}
    TestService service;
    TestApp ann{service, TestAppOptions::Profile("ann")};
    TestApp bob{service, TestAppOptions::Profile("bob")};
    TestApp* mover = nullptr;
    TestApp* waiter = nullptr;

    ::testing::AssertionResult Open() {
        if (auto r = SignUp(ann, "Ann"); !r) return r;
        if (auto r = SignUp(bob, "Bob"); !r) return r;
        if (auto r = StartRandomMatch(ann, bob); !r) return r;
        const core::GameSmall s = Summary(ann);
        mover = s.nextPlayer == Id(ann) ? &ann : &bob;
        waiter = mover == &ann ? &bob : &ann;
        return OpenMatch(*mover, Summary(*mover));
    }
};

int RackCount() {
    int n = 0;
    for (FieldController* f : BoardManager::instance->inventoryFields)
        if (TileController::OnField(f->object())) ++n;
    return n;
}

int BoardCount() {
    int n = 0;
    for (FieldController* f : BoardManager::instance->boardFields)
        if (TileController::OnField(f->object())) ++n;
    return n;
}

bool Shown(ui::Button* b) { return b && b->object()->activeInHierarchy(); }

int StoredRack(TestApp& app) {
    const core::Game g = Read(app, Summary(app));
    return g.playerTiles ? static_cast<int>(g.playerTiles->size()) : 0;
}

// A lay the board check refuses leaves the tile on the board, still being laid, with Play as the
// main button and the rule it breaks named; taken back, a pass draws a tile onto the rack and
// the menu closes.
TEST(PlayerPathsServiceTest, ARefusedLayStaysBeingLaidAndAPassAfterItDrawsOntoTheRack) {
    Table t;
    ASSERT_TRUE(t.Open());
    TestApp& a = *t.mover;
    a.Use();
    const int before = RackCount();
    ASSERT_EQ(StoredRack(a), before);
    ASSERT_TRUE(DragOnBoard(a, 0, 112));  // a lone tile: refused
    ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Play"));
    a.Advance(1);
    a.Use();
    // The refused lay leaves the tile on the board, still being laid, with Play to send it.
    EXPECT_EQ(BoardCount(), 1);
    EXPECT_TRUE(Shown(BoardViewController::instance->playButton)) << "the main button matches the laid tile";
    EXPECT_TRUE(BoardViewController::instance->playButton->interactable);

    EXPECT_TRUE(a.IsShown("BoardView/LayHint")) << "the band says why";
    EXPECT_EQ(a.Text("BoardView/LayHint"), LanguageManager::TEXT["lay_alone"]);

    // Taking the tile back makes Pass the main button again; the pass draws onto the rack.
    ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Clear"));
    a.Advance(1.5);
    a.Use();
    EXPECT_EQ(BoardCount(), 0) << "the refused tile went back to the rack";
    EXPECT_FALSE(a.IsShown("BoardView/LayHint"));
    ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Pass"));
    ASSERT_TRUE(TapWhenFree(a, "BoardView/PassItem"));
    ASSERT_TRUE(a.WaitUntil([&] { a.Use(); return GameManager::instance->thisGameSmall.nextPlayer == GameManager::instance->thisGameSmall.oppId; },
                            "the pass to be stored", 15));
    a.Advance(1);
    a.Use();
    EXPECT_EQ(BoardCount(), 0);
    EXPECT_EQ(RackCount(), before + 1) << "the drawn tile is on the rack";
    EXPECT_EQ(StoredRack(a), before + 1);
    EXPECT_FALSE(a.IsShown("BoardView/PassItem")) << "the pass menu closed";
    EXPECT_EQ(Read(a, Summary(a)).lastMove.value_or(""), "2");
}

// Leaving the game view during an exchange ends it: on reopening the rack is there, no panel
// is left behind, and an exchange made then is stored.
TEST(PlayerPathsServiceTest, LeavingTheViewDuringAnExchangeEndsIt) {
    Table t;
    ASSERT_TRUE(t.Open());
    TestApp& a = *t.mover;
    a.Use();
    const int before = RackCount();
    ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Pass"));
    ASSERT_TRUE(TapWhenFree(a, "BoardView/SwapItem"));
    ASSERT_TRUE(a.WaitUntil([&] { return a.IsShown("BoardView/SwapInfo"); }, "the exchange panel"));
    a.Advance(0.5);
    a.PressKey(ui::Key::Escape);
    a.Advance(0.6);
    if (a.ActiveView() == "BoardView") {  // Escape cancelled the exchange: leave with the back button
        ASSERT_FALSE(a.IsShown("BoardView/SwapInfo"));
        ASSERT_TRUE(Home(a));
    }
    ASSERT_TRUE(a.WaitForView("MainView"));
    a.Use();
    EXPECT_FALSE(GameManager::instance->swapMode);

    ASSERT_TRUE(OpenMatch(a, Summary(a)));
    a.Use();
    EXPECT_FALSE(a.IsShown("BoardView/SwapInfo"));
    EXPECT_FALSE(a.IsShown("BoardView/SwapDimmer"));
    EXPECT_EQ(RackCount(), before);
    EXPECT_TRUE(a.IsShown("Inv0")) << "the rack is on screen";

    // An exchange now works: one tile chosen and confirmed.
    ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Pass"));
    ASSERT_TRUE(TapWhenFree(a, "BoardView/SwapItem"));
    ASSERT_TRUE(a.WaitUntil([&] { return a.IsShown("BoardView/SwapInfo"); }, "the exchange panel"));
    a.Advance(0.6);
    ASSERT_TRUE(a.Tap("Inv0"));
    ASSERT_TRUE(TapWhenFree(a, "BoardView/SwapInfo/Confirm"));
    ASSERT_TRUE(a.WaitUntil([&] { a.Use(); return GameManager::instance->thisGameSmall.nextPlayer == GameManager::instance->thisGameSmall.oppId; },
                            "the exchange to be stored", 15));
    a.Use();
    const PopupData* pop = PopupManager::instance->CurrentData();
    EXPECT_TRUE(!pop || pop->id != "TooLong");
    const core::Game stored = Read(a, Summary(a));
    EXPECT_EQ(stored.lastMove.value_or(""), "3");
    EXPECT_EQ(stored.swaps.value_or(""), "1");
    EXPECT_EQ(StoredRack(a), before + 1);
}

const PopupData* ShownPop(TestApp& app) {
    app.Use();
    return PopupManager::instance->CurrentData();
}

// A turn the service refuses gets a popup that says why (not the connection popup of the
// loading indicator's time-out), and the board is put back: the tiles on the rack, Pass the
// main button, the turn still the player's; the same lay goes through once the service takes it.
TEST(PlayerPathsServiceTest, ARefusedTurnSaysWhyAndPutsTheBoardBack) {
    auto refuse = std::make_shared<std::atomic<bool>>(false);
    Table t([refuse](const std::vector<core::PlacedTile>& board) {
        core::BoardVerdict verdict;
        return !*refuse && core::JudgeBoardTiles(core::FormatPlacedTiles(board), verdict) && verdict.isOk;
    });
    ASSERT_TRUE(SignUp(t.ann, "Ann"));
    ASSERT_TRUE(SignUp(t.bob, "Bob"));
    ASSERT_TRUE(StartRandomMatch(t.ann, t.bob));
    const GroupHolder holder = OpenWithAGroup(t.ann, t.bob);
    ASSERT_NE(holder.mover, nullptr) << "no rack held a run or a set";
    TestApp& a = *holder.mover;
    a.Use();
    const int before = RackCount();
    *refuse = true;
    for (size_t k = 0; k < holder.group.size(); ++k)
        ASSERT_TRUE(DragOnBoard(a, holder.group[k].rackPlace, 112 + static_cast<int>(k)));
    ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Play"));
    ASSERT_TRUE(WaitForPopup(a, LanguageManager::TEXT["refused_illegal_board"], 5));
    EXPECT_EQ(ShownPop(a)->headLine, LanguageManager::TEXT["refused_title"]);
    a.Advance(12);  // past the loading indicator's time-out
    a.Use();
    EXPECT_EQ(ShownPop(a)->content, LanguageManager::TEXT["refused_illegal_board"]) << "no connection popup follows";
    EXPECT_FALSE(AppManager::instance->shouldSpin);
    EXPECT_EQ(RackCount(), before) << "the laid tiles are back on the rack";
    EXPECT_EQ(BoardCount(), 0);
    EXPECT_TRUE(Shown(BoardViewController::instance->passButton));
    EXPECT_TRUE(BoardViewController::instance->passButton->interactable);
    ASSERT_TRUE(AnswerPopup(a, "ok"));

    *refuse = false;
    a.Use();
    for (size_t k = 0; k < holder.group.size(); ++k) {
        a.Use();
        int from = -1;
        for (size_t p = 0; p < BoardManager::instance->inventoryFields.size(); ++p)
            if (TileController* tile = TileController::OnField(BoardManager::instance->inventoryFields[p]->object());
                tile && holder.group[k].tile.ends_with("," + std::to_string(tile->tileId)))
                from = static_cast<int>(p);
        ASSERT_GE(from, 0);
        ASSERT_TRUE(DragOnBoard(a, from, 112 + static_cast<int>(k)));
    }
    ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Play"));
    ASSERT_TRUE(a.WaitUntil([&] { a.Use(); return GameManager::instance->thisGameSmall.nextPlayer == GameManager::instance->thisGameSmall.oppId; },
                            "the lay to be stored", 15));
    EXPECT_EQ(Read(a, Summary(a)).lastMove.value_or(""), "1");
}

// With the service gone a turn keeps the connection popup, and the header says the player is
// offline until the service answers again.
TEST(PlayerPathsServiceTest, OfflineThePlayerSeesItAndTheConnectionPopup) {
    Table t;
    ASSERT_TRUE(t.Open());
    TestApp& a = *t.mover;
    EXPECT_FALSE(a.IsShown("BoardView/Header/Offline"));
    t.service.Stop();
    ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Pass"));
    ASSERT_TRUE(TapWhenFree(a, "BoardView/PassItem"));
    ASSERT_TRUE(a.WaitUntil([&] { return a.IsShown("BoardView/Header/Offline"); }, "the offline mark", 15));
    EXPECT_EQ(a.Text("BoardView/Header/Offline"), LanguageManager::TEXT["offline"]);
    ASSERT_TRUE(a.WaitUntil([&] { const PopupData* p = ShownPop(a); return p && p->headLine == LanguageManager::TEXT["connection_error"]; },
                            "the connection popup", 15));
    ASSERT_TRUE(AnswerPopup(a, "ok"));
    ASSERT_TRUE(Home(a));
    EXPECT_TRUE(a.IsShown("MainView/TopBar/Offline"));
    t.service.StartAgain();
    ASSERT_TRUE(a.WaitUntil([&] { return !a.IsShown("MainView/TopBar/Offline"); }, "the offline mark to go", 20));
}

std::vector<std::string> LobbyPoints(TestApp& app) {
    app.Use();
    std::vector<std::string> shown;
    for (const ui::Label* label : MainViewController::instance->points) shown.push_back(label ? label->text : "");
    return shown;
}

// The service's rank points as the lobby writes them.
std::vector<std::string> ServicePoints(TestApp& app) {
    std::vector<std::string> points;
    const nlohmann::json reply = Call(app, "read/getRankPoints", CloudScriptData{});
    for (const auto& p : reply.at("@rankPoints"))
        points.push_back(MainViewController::FormatRankPoint(p.is_string() ? p.get<std::string>() : p.dump()));
    return points;
}

// A forfeit ends the match for both at once: the winner, who has it open, gets one popup with
// OK and a rematch and a headline that says what happened; both lobbies show the service's
// rank points without a restart.
TEST(PlayerPathsServiceTest, AForfeitEndsTheMatchForBothAtOnce) {
    Table t;
    ASSERT_TRUE(t.Open());
    TestApp& loser = *t.mover;
    TestApp& winner = *t.waiter;
    ASSERT_TRUE(OpenMatch(winner, Summary(winner)));
    winner.Use();
    const std::string loserName = GameManager::instance->thisGame.oppName.value_or("");
    ASSERT_TRUE(ForfeitThroughTheMenu(loser));
    EXPECT_EQ(LobbyPoints(loser), ServicePoints(loser));

    ASSERT_TRUE(WaitForPopup(winner, "", 10));
    const PopupData* pop = ShownPop(winner);
    EXPECT_EQ(pop->buttons, (std::vector<std::string>{LanguageManager::TEXT["rematch"], LanguageManager::TEXT["ok"]}));
    winner.Use();
    const std::string headline = BoardViewController::instance->headline->text;
    EXPECT_EQ(headline.find("Waiting"), std::string::npos) << headline;
    EXPECT_NE(headline.find(loserName), std::string::npos) << headline;
    ASSERT_TRUE(AnswerPopup(winner, "ok"));
    winner.Advance(2);
    EXPECT_EQ(ShownPop(winner), nullptr) << "no second popup with the same news";
    ASSERT_TRUE(Home(winner));
    EXPECT_EQ(LobbyPoints(winner), ServicePoints(winner));
    EXPECT_EQ(LobbyPoints(winner).front(), "50");
}

// A tile let go outside the window goes back where it came from.
TEST(PlayerPathsServiceTest, ATileDroppedOutsideTheWindowGoesBack) {
    Table t;
    ASSERT_TRUE(t.Open());
    TestApp& a = *t.mover;
    a.Use();
    TileController* tile = TileController::OnField(BoardManager::instance->inventoryFields[3]->object());
    ASSERT_NE(tile, nullptr);
    ui::TouchInput& input = a.app().scene().input();
    const ui::Vec2 from = a.Find("Inv3")->WorldRect().Center();
    for (const ui::Vec2 outside : {ui::Vec2{-60, 600}, ui::Vec2{320, 1200}, ui::Vec2{700, 300}}) {
        input.Press(from);
        a.Frames(2);
        for (int i = 1; i <= 8; ++i) {
            input.Drag(from + (outside - from) * (i / 8.0f));
            a.Frames(1);
        }
        input.Release(outside);
        a.Advance(0.8);
        a.Use();
        EXPECT_EQ(TileController::OnField(BoardManager::instance->inventoryFields[3]->object()), tile)
            << outside.x << "," << outside.y;
        EXPECT_EQ(BoardCount(), 0);
    }
}

// The screens of these paths as a player meets them, in English and German, for docs/screenshots
// (QUIBBIX_SCREENSHOT_DIR): a refused lay with its marks and rule, the offline mark, and the
// winner's view of a forfeited match with its one popup.
TEST(PlayerPathsServiceTest, DISABLED_Screenshots) {
    const char* dir = std::getenv("QUIBBIX_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "QUIBBIX_SCREENSHOT_DIR not set";
    const double scale = 540.0 / 640.0;  // the default window
    for (const std::string lang : {"en", "de"}) {
        Table t;
        ASSERT_TRUE(t.Open());
        TestApp& a = *t.mover;
        TestApp& b = *t.waiter;
        for (TestApp* app : {&a, &b}) {
            app->Use();
            LanguageManager::instance->ChangeLanguage(lang);
            app->Advance(0.5);
        }
        ASSERT_TRUE(Home(a));
        ASSERT_TRUE(OpenMatch(a, Summary(a)));  // laid out again in the language
        ASSERT_TRUE(DragOnBoard(a, 0, 112));
        ASSERT_TRUE(DragOnBoard(a, 1, 113));
        ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Play"));
        a.Advance(0.45);  // mid-shake
        EXPECT_TRUE(a.Screenshot(std::string(dir) + "/game-refused-lay-" + lang + ".png", scale));
        ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Clear"));
        a.Advance(1.5);

        t.service.Stop();
        ASSERT_TRUE(TapWhenFree(a, "BoardView/Actions/Pass"));
        ASSERT_TRUE(TapWhenFree(a, "BoardView/PassItem"));
        ASSERT_TRUE(a.WaitUntil([&] { return a.IsShown("BoardView/Header/Offline"); }, "the offline mark", 15));
        a.Advance(1);
        EXPECT_TRUE(a.Screenshot(std::string(dir) + "/game-offline-" + lang + ".png", scale));
        ASSERT_TRUE(AnswerPopup(a, "ok"));
        ASSERT_TRUE(Home(a));
        a.Advance(0.5);
        EXPECT_TRUE(a.Screenshot(std::string(dir) + "/lobby-offline-" + lang + ".png", scale));
        t.service.StartAgain();
        ASSERT_TRUE(a.WaitUntil([&] { return !a.IsShown("MainView/TopBar/Offline"); }, "the offline mark to go", 20));

        ASSERT_TRUE(OpenMatch(b, Summary(b)));
        ASSERT_TRUE(OpenFirstRow(a));
        ASSERT_TRUE(ForfeitThroughTheMenu(a));
        ASSERT_TRUE(WaitForPopup(b, "", 10));
        b.Advance(0.5);
        EXPECT_TRUE(b.Screenshot(std::string(dir) + "/game-forfeit-won-" + lang + ".png", scale));
        ASSERT_TRUE(AnswerPopup(b, "ok"));
        b.Advance(0.5);
        EXPECT_TRUE(b.Screenshot(std::string(dir) + "/game-forfeit-board-" + lang + ".png", scale));
    }
}

}  // namespace
