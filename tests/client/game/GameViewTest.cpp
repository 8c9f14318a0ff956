// The game view and the turns on the real app with the scripted backend: opening a match,
// the replay's timings, the button states each situation leaves, playing, passing, the joker
// rule, winning and losing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/shell/MainDimmerComponent.h"
#include "client/game/PassSwapMenuController.h"
#include "client/game/TileController.h"
#include "client/game/TileDragController.h"
#include "client/push/PushManager.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/MenusManager.h"
#include "client/shell/PopupActionManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/StyleManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "core/Game.h"
#include "core/GameSmall.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/device/Preferences.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/TestApp.h"

namespace {

using apptest::TestApp;
using Strings = std::vector<std::string>;
using Reply = cloud::FakeBackendClient::Reply;

// A legal board: a red run 5, 6, 7 in the middle row.
const Strings kRun{"112,0,5,1", "113,0,6,2", "114,0,7,3"};

// Fixture for one app on a scripted backend and a virtual clock. A test edits the match from
// MyTurn, passes it to Open, which queues it as the backend's reply and lets the view load it,
// then drives the singletons or taps paths and reads results back through ScriptCalls and the
// accessors. Nothing moves unless app.Advance or app.Frames runs, so a check placed too early sees
// the state before the animation or reply.
class GameViewTest : public testing::Test {
protected:
    TestApp app;

    // The user is set after start-up has run. The id "me" has to match whosTurn and ownerId in the
    // match records below, since turn ownership is decided by comparing ids; the name "Mia" shows
    // up later in the push text.
    void SetUp() override {
        app.Advance(1.5);  // start-up: the language tables, then the welcome view
        PlayerData me;
        me.userId = "me";
        me.userName = "Mia";
        DataManager::instance->thisUser = me;
    }

    // Baseline match: the user's turn, a board equal to the old board (so nothing to replay) and
    // two rack tiles on places 0 and 1. Tiles read "place,colour,number,id", so "0,1,3,10" is a 3
    // of colour 1 with id 10 on place 0. The tile sums are fixed texts, not derived from the rack:
    // "30" stands beside tiles worth 3 + 4.
    static core::Game MyTurn() {
        core::Game g;
        g.challengeId = "m1";
        g.status = "running";
        g.whosTurn = "me";
        g.oppId = "opp";
        g.oppName = "Olga";
        g.oppLanguage = "en";
        g.oppToken = Strings{"push-olga"};
        g.lastMove = "1";
        g.swaps = "0";
        g.playerTileSum = "30";
        g.oppTileSum = "37";
        g.saveId = 20;
        g.bagCount = 40;
        g.bagTiles = Strings{};
        g.playerTiles = Strings{"0,1,3,10", "1,2,4,11"};
        g.oldBoardTiles = kRun;
        g.boardTiles = kRun;
        g.newTiles = Strings{};
        return g;
    }

    // Builds the games-list entry for a match. The status is fixed at "running" whatever the match
    // record says, so a test about a closed or timed-out match must overwrite it afterwards. Next
    // player and last move are copied, and the headline tests change them on the summary alone.
    static core::GameSmall SummaryOf(const core::Game& g) {
        core::GameSmall s;
        s.challengeId = g.challengeId;
        s.ownerId = "me";
        s.status = "running";
        s.oppId = "opp";
        s.oppName = g.oppName;
        s.nextPlayer = g.whosTurn;
        s.lastMove = g.lastMove;
        return s;
    }

    // Wraps a match the way the script's reply carries it, nested under data.response.@thisMatch.
    // An optional field that a test has reset stays absent from the match, which is how a missing
    // rack is simulated.
    static std::string MatchReply(const core::Game& g) {
        nlohmann::ordered_json reply;
        reply["status"] = 200;
        reply["data"]["response"]["@thisMatch"] = core::ToJson(g);
        reply["data"]["success"] = true;
        return reply.dump();
    }

    // Opens the match as the games list does and lets the view load it.
    void Open(const core::Game& g, const core::GameSmall& s, double seconds = 4) {
        // The manager's match id and summary, and the scripted reply, must be in place before
        // OpenView, because the view asks for the match as soon as time advances. challengeId is
        // dereferenced, so the match must have one. The default 4 seconds outlast a short replay;
        // pass 0 to watch the replay from its start.
        app.Use();
        GameManager::instance->challengeId = *g.challengeId;
        GameManager::instance->thisGameSmall = s;
        app.fake().QueueScriptReply("read/getGameData", Reply::Success(MatchReply(g)));
        ViewsManager::instance->OpenView("BoardView");
        app.Advance(seconds);
    }
    void Open(const core::Game& g, double seconds = 4) { Open(g, SummaryOf(g), seconds); }
    void Close() {
        app.Use();
        ViewsManager::instance->BackView();
        app.Advance(1);
    }

    // Returns the parameters of the calls to one script, in call order, since the last ClearCalls.
    // The first argument is the script name and the second its JSON text. ordered_json keeps the
    // key order as sent, so a test may compare dump() with an exact string.
    std::vector<nlohmann::ordered_json> ScriptCalls(const std::string& name) {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& call : app.fake().CallsOf("RunScript"))
            if (call.args.at(0) == name) out.push_back(nlohmann::ordered_json::parse(call.args.at(1)));
        return out;
    }

    BoardViewController* View() { return BoardViewController::instance; }
    BoardManager* Board() { return BoardManager::instance; }
    TileController* TileOn(FieldController* field) { return TileController::OnField(field->object()); }

    // Lays the rack tile at `rackPlace` on board field `place`, as a drag would.
    void Lay(int rackPlace, int place) {
        // Reparents the tile directly, so the pointer handling of a real drag is skipped; the
        // frame afterwards lets the app take note of the new parent. The assertion leaves this
        // helper only, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        TileController* tile = TileOn(Board()->inventoryFields[rackPlace]);
        ASSERT_NE(tile, nullptr);
        tile->object()->SetParent(Board()->boardFields[place]->object(), false);
        app.Frames(1);
    }

    // Null when no popup is open, so tests assert on the pointer before reading through it.
    const PopupData* Popup() { return PopupManager::instance->CurrentData(); }
};

// --- Laying a match out -----------------------------------------------------------------------

TEST_F(GameViewTest, OpeningLaysTheRackAndBoardOutAndBuildsACheckerboard) {
    // The second rack tile sits on place 5 and not on the next free one, which shows that the
    // place in the string decides the field. Colour 4 with number 0 marks a joker. The first
    // old-board string has no fourth part, to cover tiles without an id.
    core::Game g = MyTurn();
    g.playerTiles = Strings{"0,1,3,10", "5,4,0,11"};
    g.oldBoardTiles = Strings{"112,0,5", "113,0,6,2", "114,0,7,3"};
    Open(g);
    // The board is 15 by 15, which gives 225 fields, and the rack has 20; allFields holds both,
    // 245 together.
    ASSERT_EQ(Board()->boardFields.size(), 225u);
    ASSERT_EQ(Board()->inventoryFields.size(), 20u);
    EXPECT_EQ(Board()->allFields.size(), 245u);
    EXPECT_EQ(Board()->boardFields[17]->object()->name(), "Board17");
    EXPECT_EQ(Board()->inventoryFields[3]->object()->name(), "Inv3");

    // The four samples pin the pattern across a row break. Index 15 is row 1, column 0, so its row
    // and column add up to 1 and it is dark, directly below the light field 0; index 16 adds up to
    // 2 and is light again.
    const StyleManager& style = *StyleManager::instance;
    auto colour = [&](int i) { return Board()->boardFields[i]->object()->GetComponent<ui::Image>()->color; };
    EXPECT_EQ(colour(0), style.boardLight);
    EXPECT_EQ(colour(1), style.boardDark);
    EXPECT_EQ(colour(15), style.boardDark);
    EXPECT_EQ(colour(16), style.boardLight);

    TileController* rack = TileOn(Board()->inventoryFields[0]);
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(rack->tileNumber, 3);
    EXPECT_EQ(rack->tileColor, 1);
    EXPECT_EQ(rack->tileId, 10);
    EXPECT_TRUE(rack->fromPlayer);
    TileController* joker = TileOn(Board()->inventoryFields[5]);
    ASSERT_NE(joker, nullptr);
    EXPECT_TRUE(joker->isJoker);
    EXPECT_TRUE(joker->oJoker->activeSelf());
    EXPECT_FALSE(joker->oNumber->activeSelf());
    // boardTiles gives the tile on 112 the id 1, but the loaded tile has id 0. On the user's turn
    // the tiles are thus created from oldBoardTiles, and one that did not move keeps what the old
    // string said.
    TileController* noId = TileOn(Board()->boardFields[112]);
    ASSERT_NE(noId, nullptr);
    EXPECT_EQ(noId->tileId, 0);
    EXPECT_EQ(View()->challengeId, "m1");
    EXPECT_EQ(View()->playState, "play");
    EXPECT_EQ(app.Text("BoardView/Header/OppPanel/Name"), "Olga");
    EXPECT_EQ(View()->WindowTitle(), "Quibbix \u2014 you vs Olga");
}

TEST_F(GameViewTest, TheDarkSchemeColoursLightCellsAndTheRackInk) {
    // The preference is stored before the view opens, so the fields take the dark colours as they
    // are laid out. Light cells and the rack share one colour; dark cells get another.
    device::Preferences::current->SetInt("colorScheme", 1);
    Open(MyTurn());
    const StyleManager& style = *StyleManager::instance;
    EXPECT_EQ(Board()->boardFields[0]->object()->GetComponent<ui::Image>()->color, style.blackText);
    EXPECT_EQ(Board()->boardFields[1]->object()->GetComponent<ui::Image>()->color, style.boardExtraDark);
    EXPECT_EQ(Board()->inventoryFields[0]->object()->GetComponent<ui::Image>()->color, style.blackText);
}

TEST_F(GameViewTest, AJokerLaidOnTheBoardIsLocked) {
    core::Game g = MyTurn();
    // The joker is on both the old and the current board, so it counts as laid in an earlier turn.
    // Such a joker is marked locked as well as onTable.
    g.oldBoardTiles = g.boardTiles = Strings{"112,0,5,1", "113,0,6,2", "114,4,0,3"};
    Open(g);
    TileController* joker = TileOn(Board()->boardFields[114]);
    ASSERT_NE(joker, nullptr);
    EXPECT_TRUE(joker->isJoker);
    EXPECT_TRUE(joker->locked);
    EXPECT_TRUE(joker->onTable);
}

TEST_F(GameViewTest, AResultArrivingWhileReturnGameIsSetIsIgnoredOnce) {
    app.Use();
    // The flag is set before the match is requested. The arriving result is then dropped and the
    // flag cleared: the rack stays empty and the view's match id stays blank, while a later result
    // would be handled normally.
    View()->returnGame = true;
    Open(MyTurn());
    EXPECT_FALSE(View()->returnGame);
    EXPECT_EQ(TileOn(Board()->inventoryFields[0]), nullptr);
    EXPECT_EQ(View()->challengeId, "");
}

TEST_F(GameViewTest, AMatchWithoutARackOpensTheGameErrorPopup) {
    core::Game g = MyTurn();
    // reset() makes the rack absent, which is an error, unlike an empty list, which is the valid
    // rack of a player who has finished.
    g.playerTiles.reset();
    Open(g);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->id, "gameError");
    EXPECT_FALSE(View()->playButton->interactable);

    // "Reset game" on it loads the match again, which now has its rack.
    app.fake().ClearCalls();
    // The second reply is queued before the button action, since the action sends the read itself.
    // The popup data is copied out first, so the argument stays valid even if the action closes
    // the popup it came from.
    app.fake().QueueScriptReply("read/getGameData", Reply::Success(MatchReply(MyTurn())));
    const PopupData pop = *Popup();
    PopupActionManager::instance->ButtonAction(LanguageManager::TEXT["reset_game"], pop);
    app.Advance(2);
    EXPECT_EQ(ScriptCalls("read/getGameData").size(), 1u);
    EXPECT_NE(TileOn(Board()->inventoryFields[0]), nullptr);
    EXPECT_TRUE(View()->passButton->interactable);
}

// --- The replay's timings ---------------------------------------------------------------------

struct ReplayCase {
    // One replay: the board before the opponent's move, the board after it, the tiles that are
    // new, and how many old tiles changed place. The expected delays are computed from the sizes
    // of these lists and from moved, so the four have to agree with each other.
    const char* name;
    Strings oldBoard;
    Strings board;
    Strings newTiles;
    int moved;
};

class ReplayTimingTest : public GameViewTest, public testing::WithParamInterface<ReplayCase> {};

// Records the time of the named replay steps and compares the gaps with the stagger formulas. With
// three old tiles, none moved and two new ones, the animation starts 0.075 s after the old board,
// the new tiles 0.025 s later; they attach 0.425 s and 0.625 s after that, and the unlock follows
// at 0.675 s.
TEST_P(ReplayTimingTest, StepsFollowTheStaggeredDelays) {
    const ReplayCase& c = GetParam();
    core::Game g = MyTurn();
    g.oldBoardTiles = c.oldBoard;
    g.boardTiles = c.board;
    g.newTiles = c.newTiles;
    std::vector<std::pair<std::string, double>> steps;
    app.Use();
    // The hook must be in place before Open, because the replay runs while Open advances the
    // clock. Times come from the engine's virtual clock, so they do not depend on the speed of the
    // machine.
    View()->stepHook = [&](const std::string& step) { steps.emplace_back(step, engine::Engine::Current()->Time()); };
    Open(g, 6);
    // Gives the time of the first step with this name. A missing step is reported as a failure but
    // does not stop the test; the 0 returned then usually makes the comparisons fail too, so read
    // the "no step" message first.
    auto at = [&](const std::string& step) {
        for (const auto& [name, time] : steps)
            if (name == step) return time;
        ADD_FAILURE() << "no step " << step;
        return 0.0;
    };
    // Steps can only happen on frame boundaries, and a gap has a rounded moment at both ends,
    // hence a tolerance of two frames, about 0.033 s. That is still far below the 0.2 s between
    // two new tiles, so a wrong order is noticed.
    constexpr double kFrame = 1.0 / 60;
    const double old = at("SetOldBoardTiles");
    const double animate = at("AnimateBoardTiles");
    EXPECT_NEAR(animate - old, c.oldBoard.size() * 0.025, 2 * kFrame);
    const double fresh = at("AnimateNewBoardTiles");
    // A moved tile adds 0.25 s before the new tiles start. In the OneMovedOneNew case the tile
    // with id 4 goes from 116 to 115, so the new tiles begin 0.275 s after the animation step and
    // not 0.025 s.
    EXPECT_NEAR(fresh - animate, 0.025 + 0.25 * c.moved, 2 * kFrame);
    for (size_t k = 0; k < c.newTiles.size(); ++k) {
        // The place is the text before the first comma, so "115,0,8,4" is looked up as the step
        // "attach 115".
        const std::string place = c.newTiles[k].substr(0, c.newTiles[k].find(','));
        EXPECT_NEAR(at("attach " + place) - fresh, 0.025 + 0.2 * k + 0.4, 2 * kFrame) << "new tile " << k;
    }
    EXPECT_NEAR(at("UnlockTiles") - fresh, 0.025 + 0.2 * c.newTiles.size() + 0.25, 2 * kFrame);
    // The board ends as the match says.
    for (const std::string& s : c.board) {
        const int place = std::stoi(s.substr(0, s.find(',')));
        EXPECT_NE(TileOn(Board()->boardFields[place]), nullptr) << s;
    }
}

// The third case also has the new tile landing on 116, the field the moved tile has just left, so
// the move must be finished before the new tile attaches.
INSTANTIATE_TEST_SUITE_P(
    Replays, ReplayTimingTest,
    testing::Values(
        // Nothing changed: the unlock follows 0.3 s after the replay starts.
        ReplayCase{"Nothing", kRun, kRun, {}, 0},
        // Two new tiles lengthen the run.
        ReplayCase{"TwoNew", kRun, {"112,0,5,1", "113,0,6,2", "114,0,7,3", "115,0,8,4", "116,0,9,5"},
                   {"115,0,8,4", "116,0,9,5"}, 0},
        // The opponent moved one tile and laid one.
        ReplayCase{"OneMovedOneNew", {"112,0,5,1", "113,0,6,2", "114,0,7,3", "116,0,8,4"},
                   {"112,0,5,1", "113,0,6,2", "114,0,7,3", "115,0,8,4", "116,0,9,5"}, {"116,0,9,5"}, 1}),
    [](const testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

TEST_F(GameViewTest, OnTheOpponentsTurnTheCurrentBoardIsPlacedWithoutReplay) {
    core::Game g = MyTurn();
    g.whosTurn = "opp";
    // The old board is emptied on purpose: tiles on the board can then only have come from
    // boardTiles.
    g.oldBoardTiles = Strings{};
    std::vector<std::pair<std::string, double>> steps;
    app.Use();
    View()->stepHook = [&](const std::string& step) { steps.emplace_back(step, engine::Engine::Current()->Time()); };
    Open(g);
    // Exactly two steps prove that no animation ran. The unlock waits 0.025 s for each of the
    // three tiles plus 0.25 s, 0.325 s in total.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].first, "SetAllBoardTiles");
    EXPECT_EQ(steps[1].first, "UnlockTiles");
    EXPECT_NEAR(steps[1].second - steps[0].second, 3 * 0.025 + 0.25, 2.0 / 60);
    EXPECT_EQ(View()->playState, "wait");
    EXPECT_NE(TileOn(Board()->boardFields[114]), nullptr);
}

TEST_F(GameViewTest, ANewTileOnATakenFieldReplacesTheOldOne) {
    core::Game g = MyTurn();
    // The tile on 115 changes from colour 1, id 4 to colour 0, id 5. The child count of one shows
    // that the old tile was removed and is not hidden beneath the new one.
    g.oldBoardTiles = Strings{"112,0,5,1", "113,0,6,2", "114,0,7,3", "115,1,8,4"};
    g.boardTiles = Strings{"112,0,5,1", "113,0,6,2", "114,0,7,3", "115,0,8,5"};
    g.newTiles = Strings{"115,0,8,5"};
    Open(g);
    TileController* tile = TileOn(Board()->boardFields[115]);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->tileId, 5);
    EXPECT_EQ(Board()->boardFields[115]->object()->childCount(), 1u);
}

TEST_F(GameViewTest, PlayOnTheTurnTakenPopupReplaysTheMoveASecondLater) {
    core::Game g = MyTurn();
    Open(g);
    app.Use();
    // The opponent's move arrives while the view is open (as the real-time channel applies it).
    GameManager::instance->thisGame.boardTiles = Strings{"112,0,5,1", "113,0,6,2", "114,0,7,3", "115,0,8,4"};
    GameManager::instance->thisGame.newTiles = Strings{"115,0,8,4"};
    std::vector<std::pair<std::string, double>> steps;
    // The hook is attached after the first load, so it records the second replay alone. That the
    // first recorded step is AnimateBoardTiles shows that the old tiles are not laid out again:
    // the replay starts from the board already on screen.
    View()->stepHook = [&](const std::string& step) { steps.emplace_back(step, engine::Engine::Current()->Time()); };
    View()->TestGameReturn();
    app.Advance(0.5);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->type, PopupTypes::TURNTAKEN);
    EXPECT_EQ(Popup()->content, "Olga made a move");
    ASSERT_TRUE(app.Tap("Buttons1/Success"));
    const double tapped = engine::Engine::Current()->Time();
    // The replay starts one second after the tap, and the remaining 1.5 s are enough for one new
    // tile to land and the board to unlock.
    app.Advance(2.5);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0].first, "AnimateBoardTiles");
    EXPECT_NEAR(steps[0].second - tapped, 1.0, 0.1);
    app.Use();
    EXPECT_NE(TileOn(Board()->boardFields[115]), nullptr);
    EXPECT_EQ(Popup(), nullptr);
}

// --- Button states after the unlock -------------------------------------------------------------

struct ButtonCase {
    // One situation and the button states it must leave. summaryStatus is the status in the games
    // list and status the one in the match record; they differ when the app has yet to learn of an
    // ending, as in Lost, Won and RanOut.
    const char* name;
    const char* whosTurn;
    const char* summaryStatus;
    const char* status;
    const char* playerSum;
    const char* oppSum;
    // play, pass, home, clear, chat, menu, sort
    std::array<bool, 7> pressable;
    bool passShown;
    bool boardUnlocked;
};

class ButtonStateTest : public GameViewTest, public testing::WithParamInterface<ButtonCase> {};

// Opens the match in the given situation and reads the state once the unlock has run. The arrays
// buttons, names and pressable share one order, so a button added to one must be added at the same
// position in the others.
TEST_P(ButtonStateTest, TheUnlockLeavesTheSituationsButtons) {
    const ButtonCase& c = GetParam();
    core::Game g = MyTurn();
    g.whosTurn = c.whosTurn;
    g.status = c.status;
    g.playerTileSum = c.playerSum;
    g.oppTileSum = c.oppSum;
    core::GameSmall s = SummaryOf(g);
    s.status = c.summaryStatus;
    Open(g, s);
    BoardViewController* v = View();
    const std::array<ui::Button*, 7> buttons{v->playButton,  v->passButton, v->homeButton,    v->clearButton,
                                             v->chatButton,  v->menuButton, v->autoSortButton};
    const char* names[] = {"play", "pass", "home", "clear", "chat", "menu", "sort"};
    for (size_t k = 0; k < buttons.size(); ++k) EXPECT_EQ(buttons[k]->interactable, c.pressable[k]) << names[k];
    EXPECT_EQ(v->passButton->object()->activeSelf(), c.passShown);
    // Play stays hidden in these cases even where it is interactable, because no tile has been
    // laid yet; the drag test below shows it appearing after a drop.
    EXPECT_FALSE(v->playButton->object()->activeSelf());
    TileController* rackTile = TileOn(Board()->inventoryFields[0]);
    ASSERT_NE(rackTile, nullptr);
    auto* group = rackTile->object()->GetComponent<ui::CanvasGroup>();
    // Two separate locks are checked. The rack tile's canvas group stops taking touches when the
    // match has ended, while the board tile's drag component is inactive whenever it is not the
    // user's turn. In RanOut the turn is still "me", so the first lock applies and the second does
    // not.
    EXPECT_EQ(group->blocksRaycasts, c.boardUnlocked);
    TileController* boardTile = TileOn(Board()->boardFields[112]);
    ASSERT_NE(boardTile, nullptr);
    EXPECT_EQ(boardTile->object()->GetComponent<TileDragController>()->isInactive, std::string(c.whosTurn) != "me");
}

// Pass is shown in the first case alone, though it stays interactable on the opponent's turn as
// well. A match that was already closed when opened leaves just the home button, whereas one found
// won or forfeited on opening also keeps chat and menu.
INSTANTIATE_TEST_SUITE_P(
    Situations, ButtonStateTest,
    testing::Values(
        ButtonCase{"PlayersTurn", "me", "running", "running", "30", "37", {true, true, true, true, true, true, true}, true, true},
        ButtonCase{"OpponentsTurn", "opp", "running", "running", "30", "37", {true, true, true, true, true, true, true}, false, true},
        ButtonCase{"RanOut", "me", "ranOut", "running", "30", "37", {false, false, true, false, false, true, false}, false, false},
        ButtonCase{"Lost", "opp", "running", "closed", "10", "0", {false, false, true, false, false, true, false}, false, false},
        ButtonCase{"Won", "opp", "running", "closed", "0", "37", {false, false, true, false, true, true, false}, false, false},
        ButtonCase{"ClosedEarlier", "opp", "closed", "closed", "30", "37", {false, false, true, false, false, false, false}, false, false},
        ButtonCase{"Forfeited", "me", "retiredLost", "retiredLost", "30", "37", {false, false, true, false, true, true, false}, false, false},
        ButtonCase{"OpponentForfeited", "opp", "retiredWon", "retiredWon", "30", "37", {false, false, true, false, true, true, false}, false, false}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(GameViewTest, HeadlinesFollowTheLastMove) {
    struct Case {
        const char* nextPlayer;
        const char* lastMove;
        const char* headline;
    };
    const Case cases[] = {
        {"me", "0", "Your turn \u2013 start the game!"},
        {"me", "1", "Olga made a move"},
        {"me", "2", "Olga passed"},
        {"me", "3", "Olga swapped tiles"},
        {"opp", "1", "Waiting for Olga to move"},
    };
    // The match record stays the same in all five rounds, with the turn at "me" and the last move
    // at "1"; only the summary changes. The headline therefore follows the summary: the last case
    // says "Waiting" although the record gives the turn to the user.
    for (const Case& c : cases) {
        core::Game g = MyTurn();
        core::GameSmall s = SummaryOf(g);
        s.nextPlayer = c.nextPlayer;
        s.lastMove = c.lastMove;
        Open(g, s);
        EXPECT_EQ(View()->headline->text, c.headline) << c.nextPlayer << " " << c.lastMove;
        Close();
    }
}

// --- The end of a match ------------------------------------------------------------------------

TEST_F(GameViewTest, ALostMatchIsClosedOnceWithItsRankPoints) {
    core::Game g = MyTurn();
    g.whosTurn = "opp";
    g.playerTileSum = "10";
    g.oppTileSum = "0";
    app.Use();
    // The loser's own tile sum, 10, is taken from the day, week, month and year totals in that
    // order. "---" counts as 0 and becomes "-10", 12 becomes 2, and "1.234" is read as 1234 and
    // written back as "1.224".
    DataManager::instance->rankPoints = {"---", "12", "1.234", "0"};
    core::GameSmall s = SummaryOf(g);
    // The list must hold the match before it is opened, because the result is written into its
    // entry: the points as a positive 10, with won telling the direction.
    DataManager::instance->gamesList = {s};
    Open(g, s);
    EXPECT_EQ(DataManager::instance->rankPoints, (Strings{"-10", "2", "1.224", "-10"}));
    // The lobby behind the game view shows them already.
    const char* periods[] = {"day", "week", "month", "year"};
    const Strings shown{"-10", "2", "1.224", "-10"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(app.Text(std::string("MainView/PlayerHeader/Points_") + periods[i] + "/Value"), shown[i]) << periods[i];
    const auto closes = ScriptCalls("update/completeMatch");
    ASSERT_EQ(closes.size(), 1u);
    // Compared as text, so the key order is part of the expectation.
    EXPECT_EQ(closes[0].dump(), R"({"ownerId":"me","matchId":"m1","playerId":"me"})");
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->id, "LostPop");
    EXPECT_EQ(View()->headline->text, "Too bad!");
    EXPECT_EQ(GameManager::instance->thisGameSmall.status, "closed");
    EXPECT_EQ(DataManager::instance->gamesList[0].points, 10);
    EXPECT_FALSE(DataManager::instance->gamesList[0].won);
    EXPECT_EQ(DataManager::instance->gamesList[0].status, "closed");

    // Reopening the closed match sends nothing more.
    PopupManager::instance->ClosePop();
    Close();
    // The match record still says "running" with an opponent sum of 0, so it looks lost once more.
    // What prevents a second close and a second deduction is the status "closed" that the first
    // run stored in the summary passed here.
    Open(g, GameManager::instance->thisGameSmall);
    EXPECT_EQ(ScriptCalls("update/completeMatch").size(), 1u);
    EXPECT_EQ(DataManager::instance->rankPoints, (Strings{"-10", "2", "1.224", "-10"}));
}

TEST_F(GameViewTest, ARanOutMatchIsLockedWithoutClosingIt) {
    core::Game g = MyTurn();
    core::GameSmall s = SummaryOf(g);
    // The timeout is known from the summary alone. The view zeroes both tile sums in its local
    // record and locks the board, but sends no completeMatch.
    s.status = "ranOut";
    Open(g, s);
    EXPECT_EQ(View()->headline->text, "Time's up \u2013 the game is over");
    EXPECT_EQ(GameManager::instance->thisGame.playerTileSum, "0");
    EXPECT_EQ(GameManager::instance->thisGame.oppTileSum, "0");
    EXPECT_TRUE(ScriptCalls("update/completeMatch").empty());
    EXPECT_EQ(Popup(), nullptr);
}

// --- Playing and passing ------------------------------------------------------------------------

TEST_F(GameViewTest, PlayingSendsTheMoveAsJsonTexts) {
    Open(MyTurn());
    app.fake().ClearCalls();
    // Field 115 follows the run 5, 6, 7 on 112 to 114. Blue 3 does not continue it, so the tile
    // shakes and no call leaves; the red 8 laid later makes the legal run 5 to 8.
    ASSERT_NO_FATAL_FAILURE(Lay(0, 115));  // blue 3 after red 7: illegal
    GameManager::instance->TakeTurn(true);
    app.Advance(1);
    EXPECT_TRUE(ScriptCalls("update/takeTurn").empty());
    EXPECT_TRUE(TileOn(Board()->boardFields[115])->isShaking);

    // Put it back, lay a legal tile instead: the game's record goes out.
    TileOn(Board()->boardFields[115])->object()->SetParent(Board()->inventoryFields[0]->object(), false);
    core::Game g = MyTurn();
    g.playerTiles = Strings{"0,1,3,10", "1,0,8,11"};
    Close();
    app.Use();
    DataManager::instance->gamesList = {SummaryOf(g)};
    Open(g);
    app.fake().ClearCalls();
    ASSERT_NO_FATAL_FAILURE(Lay(1, 115));
    GameManager::instance->TakeTurn(true);
    app.Advance(1);
    const auto turns = ScriptCalls("update/takeTurn");
    ASSERT_EQ(turns.size(), 1u);
    // The parameters are themselves JSON texts inside the JSON, so a plain id arrives with its own
    // quotes and gameData has to be parsed a second time.
    EXPECT_EQ(turns[0]["playerId"], "\"me\"");
    EXPECT_EQ(turns[0]["ownerId"], "\"me\"");
    EXPECT_EQ(turns[0]["matchId"], "\"m1\"");
    const core::Game sent = core::GameFromJsonText(turns[0]["gameData"].get<std::string>());
    EXPECT_EQ(sent.lastMove, "1");
    EXPECT_EQ(sent.whosTurn, "opp");
    // The sum is recomputed from what is left on the rack, the blue 3, and replaces the stored
    // "30". oldBoardTiles holds the board from before this move, and newTiles names the tile by
    // its board place, 115, with its id 11 unchanged.
    EXPECT_EQ(sent.playerTileSum, "3");
    EXPECT_EQ(sent.oldBoardTiles, kRun);
    ASSERT_TRUE(sent.newTiles && sent.newTiles->size() == 1u);
    EXPECT_EQ(sent.newTiles->at(0), "115,0,8,11");
    // The lobby behind lists the match under the opponent's turn at once.
    EXPECT_EQ(DataManager::instance->gamesList[0].nextPlayer, "opp");
    ASSERT_TRUE(sent.nextTurn.has_value());
    EXPECT_EQ(sent.nextTurn->size(), 14u);
    // The reply finishes the turn: the push in the opponent's language, the headline.
    ASSERT_TRUE(PushManager::instance->lastSent.has_value());
    EXPECT_EQ(PushManager::instance->lastSent->message, "Mia made a move");
    EXPECT_EQ(PushManager::instance->lastSent->tokens, Strings{"push-olga"});
    EXPECT_EQ(View()->headline->text, "Waiting for Olga to move");
}

TEST_F(GameViewTest, APassDrawsTheRevealedTileToTheFirstFreePlace) {
    Open(MyTurn());
    app.fake().ClearCalls();
    // A revealed tile has no place yet: "3,11,21" is colour 3, number 11, id 21. Places 0 and 1
    // are taken, so the client puts it on place 2 and stores "2,3,11,21".
    app.fake().QueueScriptReply(
        "update/revealTiles",
        Reply::Success(R"({"status":200,"data":{"response":{"@revealedTiles":["3,11,21"],"@bagCount":39},"success":true}})"));
    GameManager::instance->MakeAPass(false);
    // After 0.2 s the reveal has been requested but the turn is not sent yet. The turn has to wait
    // for the drawn tile, since it carries the rack that includes it.
    app.Advance(0.2);
    const auto reveals = ScriptCalls("update/revealTiles");
    ASSERT_EQ(reveals.size(), 1u);
    EXPECT_EQ(reveals[0].dump(), R"({"matchId":"m1","count":1})");
    EXPECT_TRUE(ScriptCalls("update/takeTurn").empty());  // the tile is still on its way
    app.Advance(1);
    const auto turns = ScriptCalls("update/takeTurn");
    ASSERT_EQ(turns.size(), 1u);
    const core::Game sent = core::GameFromJsonText(turns[0]["gameData"].get<std::string>());
    EXPECT_EQ(sent.lastMove, "2");
    // A pass sends an empty newTiles list, not an absent one, so the opponent's replay has no tile
    // to bring in.
    EXPECT_EQ(sent.newTiles, Strings{});
    ASSERT_TRUE(sent.playerTiles.has_value());
    EXPECT_EQ(sent.playerTiles->back(), "2,3,11,21");
    TileController* drawn = TileOn(Board()->inventoryFields[2]);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->tileNumber, 11);
    EXPECT_EQ(GameManager::instance->autoTimes, 0);
}

TEST_F(GameViewTest, ARefusedRevealSendsNoTurnSaysWhyAndReadsTheMatchAgain) {
    Open(MyTurn());
    app.fake().ClearCalls();
    // The word before the colon, wrong_draw, is the reason the user sees, through the text stored
    // under "refused_wrong_draw". With no tile drawn the turn must not go out, and the match is
    // read again so that the client shows the service's state.
    app.fake().QueueScriptReply("update/revealTiles", Reply::Failure(422, 45007, "wrong_draw: the bag is empty"));
    GameManager::instance->MakeAPass(false);
    app.Advance(1);
    EXPECT_TRUE(ScriptCalls("update/takeTurn").empty());
    EXPECT_EQ(ScriptCalls("read/getGameData").size(), 1u) << "the match is read again";
    const PopupData* pop = PopupManager::instance->CurrentData();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->content, LanguageManager::TEXT["refused_wrong_draw"]);
}

TEST_F(GameViewTest, FinishingWithAJokerLaidThisTurnIsRefused) {
    core::Game g = MyTurn();
    // The joker would stand for the 8 after 5, 6, 7, so the board itself is legal. The move is
    // refused because it empties the rack with a joker laid in this same turn; the next test shows
    // that a joker from an earlier turn does not stand in the way.
    g.playerTiles = Strings{"0,4,0,10"};
    Open(g);
    app.fake().ClearCalls();
    ASSERT_NO_FATAL_FAILURE(Lay(0, 115));
    GameManager::instance->TakeTurn(true);
    app.Advance(1);
    EXPECT_TRUE(ScriptCalls("update/takeTurn").empty());
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->id, "jokerrule");
}

TEST_F(GameViewTest, FinishingWithAnEarlierJokerWinsAndCreditsThePoints) {
    core::Game g = MyTurn();
    g.oldBoardTiles = g.boardTiles = Strings{"112,0,5,1", "113,0,6,2", "114,4,0,3"};
    g.playerTiles = Strings{"0,0,8,10"};
    app.Use();
    // The winner gains the opponent's tile sum, 37: 1200 becomes "1.237", "---" counts as 0 and
    // becomes "37", -50 becomes "-13", and a million gets its dots back as "1.000.037".
    DataManager::instance->rankPoints = {"1.200", "---", "-50", "1.000.000"};
    core::GameSmall s = SummaryOf(g);
    DataManager::instance->gamesList = {s};
    Open(g, s);
    app.fake().ClearCalls();
    ASSERT_NO_FATAL_FAILURE(Lay(0, 115));
    GameManager::instance->TakeTurn(true);
    app.Advance(1);
    const auto turns = ScriptCalls("update/takeTurn");
    ASSERT_EQ(turns.size(), 1u);
    const core::Game sent = core::GameFromJsonText(turns[0]["gameData"].get<std::string>());
    // The finished match goes out through the ordinary takeTurn call, with the sum "0", an empty
    // rack and the status "closed".
    EXPECT_EQ(sent.playerTileSum, "0");
    EXPECT_EQ(sent.status, "closed");
    EXPECT_EQ(sent.playerTiles, Strings{});
    // The (default, successful) reply: the win, shown on the lobby's labels at once.
    EXPECT_EQ(DataManager::instance->rankPoints, (Strings{"1.237", "37", "-13", "1.000.037"}));
    const Strings shown{"1.237", "37", "-13", "1.000.037"};
    const char* periods[] = {"day", "week", "month", "year"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(app.Text(std::string("MainView/PlayerHeader/Points_") + periods[i] + "/Value"), shown[i]) << periods[i];
    EXPECT_TRUE(DataManager::instance->gamesList[0].won);
    EXPECT_EQ(DataManager::instance->gamesList[0].points, 37);
    EXPECT_EQ(DataManager::instance->gamesList[0].status, "closed");  // finished in the lobby at once
    EXPECT_TRUE(GameManager::instance->activeConfetti->activeSelf());
    EXPECT_EQ(View()->headline->text, "You beat Olga and won 37 points!");
    EXPECT_FALSE(View()->playButton->interactable);
    EXPECT_TRUE(View()->homeButton->interactable);
    app.Advance(1);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->id, "WonPop");
    app.Advance(5);
    EXPECT_FALSE(GameManager::instance->activeConfetti->activeSelf());
}

// Points are grouped in threes with dots, whatever the sign, and both directions are checked on
// the same table: -1224 is written "-1.224" and read back as -1224. A value under a thousand, such
// as -7, gets no dot.
TEST_F(GameViewTest, RankPointTextsRoundTrip) {
    const std::pair<long long, const char*> cases[] = {{0, "0"}, {37, "37"}, {1237, "1.237"}, {-7, "-7"},
                                                       {1234567, "1.234.567"}, {-1224, "-1.224"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(GameManager::FormatPoints(value), text);
        EXPECT_EQ(GameManager::ParsePoints(text), value);
    }
}

TEST_F(GameViewTest, TheChannelIsCheckedEveryFiveSeconds) {
    app.Use();
    BrainCloudInterface* bc = BrainCloudInterface::instance;
    bc->disableRTT();
    app.fake().ClearCalls();
    // Slightly more than one five-second period, so a check falls inside the wait wherever in its
    // cycle the timer stood when the channel was disabled.
    app.Advance(5.2);
    EXPECT_TRUE(bc->isRTTEnabled);
}

TEST_F(GameViewTest, ATileDraggedWithTheMouseSnapsOntoTheBoardAndIsPlayed) {
    core::Game g = MyTurn();
    g.playerTiles = Strings{"0,1,3,10", "1,0,8,11"};
    Open(g);
    ui::UIObject* play = View()->playButton->object();
    EXPECT_FALSE(View()->playButtonActive);
    // Off any field (far above the board) the tile goes back to its rack place.
    ui::TouchInput& input = app.app().scene().input();
    ui::UIObject* rackTile = TileOn(Board()->inventoryFields[1])->object();
    const ui::Vec2 a = rackTile->WorldPosition();
    // Press, drag and release are separated by frames so that the app handles them as distinct
    // events. The exact comparison of the position holds because the tile is moved in the frame
    // that sees the drag, without easing.
    input.Press(a);
    app.Frames(1);
    input.Drag(a + ui::Vec2{0, 20});
    app.Frames(1);
    EXPECT_EQ(rackTile->WorldPosition().y, a.y + 20);  // follows the pointer in the same frame
    input.Release(a + ui::Vec2{0, 20});
    app.Advance(1);
    EXPECT_EQ(TileOn(Board()->inventoryFields[1])->object(), rackTile);

    // The fields are addressed by their object names. Unlike Lay, this goes through the real drag
    // handling, whose drop also brings up the Play button.
    ASSERT_TRUE(app.Drag("Inv1", "Board115"));
    app.Advance(1);
    ASSERT_NE(TileOn(Board()->boardFields[115]), nullptr);
    EXPECT_EQ(TileOn(Board()->boardFields[115])->tileNumber, 8);
    EXPECT_EQ(TileOn(Board()->inventoryFields[1]), nullptr);
    EXPECT_TRUE(View()->playButtonActive);
    EXPECT_TRUE(play->activeInHierarchy());
    app.fake().ClearCalls();
    GameManager::instance->TakeTurn(true);
    app.Advance(1);
    ASSERT_EQ(ScriptCalls("update/takeTurn").size(), 1u);
}

TEST_F(GameViewTest, TheExchangeSelectionCountsDownFromThirteen) {
    core::Game g = MyTurn();
    g.playerTiles = Strings{"0,1,3,10", "1,0,8,11", "2,2,4,12"};
    // Thirteen exchanges are the limit for a match, so "13" means none are left: the popup comes
    // up and the selection mode stays off. With "11" two remain, which is what the counter starts
    // from.
    g.swaps = "13";
    Open(g);
    GameManager* gm = GameManager::instance;
    gm->LetsSwap();
    app.Advance(1);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->id, "swapError");
    EXPECT_FALSE(gm->swapMode);
    PopupManager::instance->ClosePop();
    app.Advance(1);
    Close();

    g.swaps = "11";
    Open(g);
    gm = GameManager::instance;
    gm->LetsSwap();
    app.Advance(0.5);
    ASSERT_TRUE(gm->swapMode);
    // The last move is set to "3" as soon as the selection starts, before anything is confirmed.
    EXPECT_EQ(gm->thisGame.lastMove, "3");
    EXPECT_EQ(View()->swapsCounter->text, "Tap the tiles to swap – swaps left: 2");
    // Taps on the rack: two tiles can be chosen, a third tap only shows the counter at 0.
    for (const char* place : {"Inv0", "Inv1", "Inv2"}) ASSERT_TRUE(app.Tap(place));
    // The third tap found no exchange left, so tile 2 is not marked and the counter stays at 0.
    // Tapping a chosen tile again takes it back and raises the counter to 1.
    EXPECT_EQ(gm->tilesToSwap.size(), 2u);
    EXPECT_TRUE(TileOn(Board()->inventoryFields[0])->readyForSwap);
    EXPECT_FALSE(TileOn(Board()->inventoryFields[2])->readyForSwap);
    EXPECT_EQ(View()->swapsCounter->text, "Tap the tiles to swap – swaps left: 0");
    ASSERT_TRUE(app.Tap("Inv0"));  // given up again
    EXPECT_EQ(gm->tilesToSwap.size(), 1u);
    EXPECT_EQ(View()->swapsCounter->text, "Tap the tiles to swap – swaps left: 1");
    // Closing the panel ends the selection; the tiles stay where they were.
    View()->ShowSwapInfo(false);
    app.Advance(1);
    EXPECT_FALSE(gm->swapMode);
    EXPECT_TRUE(gm->tilesToSwap.empty());
    EXPECT_FALSE(TileOn(Board()->inventoryFields[1])->readyForSwap);
    EXPECT_NE(TileOn(Board()->inventoryFields[2]), nullptr);
}

TEST_F(GameViewTest, ConfirmingAnExchangeSwapsTheChosenTilesAndDrawsOneMore) {
    struct Case {
        std::vector<int> chosen;
        std::string reveal;  // the bag strings the service reveals
        std::string swapsAfter;
    };
    // Swaps grow by the number of chosen tiles, while the draw has one more: choosing none keeps
    // "4" and reveals one tile, choosing three gives 4 + 3 = "7" and reveals four. The extra tile
    // is thus the normal draw of the turn and does not use up an exchange.
    const Case cases[] = {
        {{}, R"(["3,11,21"])", "4"},
        {{0, 1, 3}, R"(["3,11,21","2,9,22","1,1,23","0,13,24"])", "7"},
    };
    for (const Case& c : cases) {
        core::Game g = MyTurn();
        // Place 2 is left free, so the extra tile must go into the gap and not behind the last
        // tile on place 4.
        g.playerTiles = Strings{"0,1,3,10", "1,0,8,11", "3,2,4,12", "4,2,5,13"};
        g.swaps = "4";
        Open(g);
        GameManager* gm = GameManager::instance;
        gm->LetsSwap();
        app.Advance(0.5);
        ASSERT_TRUE(gm->swapMode);
        for (int place : c.chosen) ASSERT_TRUE(app.Tap("Inv" + std::to_string(place)));
        // Clears the record after the taps, so the counts below cover the confirmation alone.
        app.fake().ClearCalls();
        app.fake().QueueScriptReply(
            "update/revealTiles",
            Reply::Success(R"({"status":200,"data":{"response":{"@revealedTiles":)" + c.reveal +
                           R"(,"@bagCount":39},"success":true}})"));
        gm->DoSwap();
        app.Advance(1.5);
        const auto reveals = ScriptCalls("update/revealTiles");
        ASSERT_EQ(reveals.size(), 1u);
        EXPECT_EQ(reveals[0]["count"], c.chosen.size() + 1);
        const auto turns = ScriptCalls("update/takeTurn");
        ASSERT_EQ(turns.size(), 1u);
        const core::Game sent = core::GameFromJsonText(turns[0]["gameData"].get<std::string>());
        EXPECT_EQ(sent.lastMove, "3");
        EXPECT_EQ(sent.swaps, c.swapsAfter);
        ASSERT_TRUE(sent.playerTiles.has_value());
        EXPECT_EQ(sent.playerTiles->size(), 5u);  // four kept or exchanged, one more drawn
        // Finds the tile string for a place, or an empty string. The comma belongs to the prefix
        // searched for, so that place "1" does not match a tile on place "10".
        auto atPlace = [&](const std::string& place) {
            for (const std::string& t : *sent.playerTiles)
                if (t.rfind(place + ",", 0) == 0) return t;
            return std::string{};
        };
        EXPECT_NE(atPlace("2"), "");  // the extra tile: the first empty place
        ASSERT_TRUE(gm->thisGame.bagTiles.has_value());
        EXPECT_EQ(gm->thisGame.bagTiles->size(), c.chosen.size());  // the given-up tiles, back in the bag
        for (const std::string& before : *g.playerTiles) {
            const std::string place = before.substr(0, before.find(','));
            const bool exchanged = std::find(c.chosen.begin(), c.chosen.end(), std::stoi(place)) != c.chosen.end();
            // A tile must be unchanged exactly when its place was not chosen. For the choice 0, 1,
            // 3 the string on place 4 is still "4,2,5,13", while place 0 no longer holds
            // "0,1,3,10".
            EXPECT_EQ(atPlace(place) == before, !exchanged) << "place " << place;
        }
        EXPECT_FALSE(gm->swapMode);
        Close();
    }
}

}  // namespace

// --- Screenshots for docs/screenshots (run on request) -----------------------------------------
//
//   QUIBBIX_SCREENSHOT_DIR=docs/screenshots build/tests/client/game/game_tests
//       --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

// --- The pass/exchange menu and the game menu ----------------------------------------------------

// A rack of `count` tiles on places 0.. (blue 1..13, then red).
Strings RackOf(int count) {
    // Index i gives place i, colour i / 13, number i % 13 + 1 and id 100 + i, so i = 14 becomes
    // "14,1,2,114". Ids from 100 up keep clear of the board tiles' ids. A count of 21 includes
    // place 20, one past the last rack field.
    Strings rack;
    for (int i = 0; i < count; ++i)
        rack.push_back(std::to_string(i) + "," + std::to_string(i / 13) + "," + std::to_string(i % 13 + 1) + "," +
                       std::to_string(100 + i));
    return rack;
}

// Reply to a draw of one tile, used by the tests that pass through the menu.
constexpr const char* kReveal = R"({"status":200,"data":{"response":{"@revealedTiles":["3,11,21"],"@bagCount":39},"success":true}})";

bool TakesTaps(TestApp& app, const char* path) {
    // A missing object counts as not taking taps, but an object that exists must have a Button.
    // This tells whether the button reacts, not whether it is visible.
    ui::UIObject* o = app.Find(path);
    return o && o->GetComponent<ui::Button>()->interactable;
}

TEST_F(GameViewTest, ThePassButtonOpensTheMenuWhoseItemsWaitHalfASecond) {
    Open(MyTurn());
    app.fake().ClearCalls();
    ASSERT_TRUE(app.Tap("BoardView/Actions/Pass"));
    PassSwapMenuController* menu = PassSwapMenuController::instance;
    EXPECT_TRUE(menu->isOpen);
    EXPECT_TRUE(app.IsShown("BoardView/PassItem"));
    EXPECT_TRUE(app.IsShown("BoardView/SwapItem"));
    EXPECT_TRUE(app.IsShown("BoardView/MainDimmer"));  // the shared dimmer, moved behind this menu
    EXPECT_FALSE(TakesTaps(app, "BoardView/PassItem"));
    EXPECT_FALSE(TakesTaps(app, "BoardView/PassSwapButton"));
    app.Advance(0.3);
    // The tap itself succeeds, because the item is already on screen; it has no effect since the
    // button is not interactable yet. The missing reveal call is the proof, not the return value
    // of Tap.
    ASSERT_TRUE(app.Tap("BoardView/PassItem"));  // too early: nothing happens
    EXPECT_TRUE(ScriptCalls("update/revealTiles").empty());
    app.Advance(0.2);
    EXPECT_TRUE(TakesTaps(app, "BoardView/PassItem"));
    EXPECT_TRUE(TakesTaps(app, "BoardView/SwapItem"));
    EXPECT_NEAR(app.Find("BoardView/PassSwapButton")->rect.localRotation, 45, 0.01);

    // The pass: the drawn tile closes the menu; the main button goes half a second later.
    app.fake().QueueScriptReply("update/revealTiles", Reply::Success(kReveal));
    ASSERT_TRUE(app.Tap("BoardView/PassItem"));
    // By now the reveal has been answered, so the menu counts as closed and its items are dead,
    // yet the main button is still drawn while it animates away. isOpen and visibility must
    // therefore be checked separately.
    app.Advance(0.1);
    EXPECT_EQ(ScriptCalls("update/revealTiles").size(), 1u);
    EXPECT_FALSE(menu->isOpen);
    EXPECT_FALSE(TakesTaps(app, "BoardView/PassItem"));
    EXPECT_TRUE(app.IsShown("BoardView/PassSwapButton"));
    app.Advance(0.5);
    EXPECT_FALSE(app.IsShown("BoardView/PassSwapButton"));
    EXPECT_FALSE(app.IsShown("BoardView/PassItem"));
    EXPECT_FALSE(app.IsShown("BoardView/MainDimmer"));
    app.Advance(1);
    ASSERT_EQ(ScriptCalls("update/takeTurn").size(), 1u);
}

TEST_F(GameViewTest, TheMenuButtonClosesTheMenuAgain) {
    Open(MyTurn());
    ASSERT_TRUE(app.Tap("BoardView/Actions/Pass"));
    app.Advance(0.6);
    ASSERT_TRUE(app.Tap("BoardView/PassSwapButton"));
    EXPECT_FALSE(PassSwapMenuController::instance->isOpen);
    app.Advance(0.6);
    // The button turns back from 45 degrees to 0 while it closes, and the normal Pass button in
    // the action row is there again for the next use.
    EXPECT_NEAR(app.Find("BoardView/PassSwapButton")->rect.localRotation, 0, 0.01);
    EXPECT_FALSE(app.IsShown("BoardView/PassSwapButton"));
    EXPECT_FALSE(app.IsShown("BoardView/SwapItem"));
    EXPECT_TRUE(app.IsShown("BoardView/Actions/Pass"));
}

TEST_F(GameViewTest, AFullRackKeepsTheMenuShutAndOffersTheForfeit) {
    struct Case {
        int rack;
        bool opens;
    };
    // The rack has 20 places, so 19 tiles still leave room for the one a pass draws, while 20 and
    // 21 do not. In those cases the menu stays shut and a popup offers another try or the forfeit.
    for (const Case c : {Case{19, true}, Case{20, false}, Case{21, false}}) {
        core::Game g = MyTurn();
        g.playerTiles = RackOf(c.rack);
        Open(g);
        ASSERT_TRUE(app.Tap("BoardView/Actions/Pass")) << c.rack;
        EXPECT_EQ(PassSwapMenuController::instance->isOpen, c.opens) << c.rack;
        app.Advance(0.6);
        if (c.opens) {
            EXPECT_EQ(Popup(), nullptr) << c.rack;
            // Puts the menu away through its own button, so the next round does not start with it
            // open.
            ASSERT_TRUE(app.Tap("BoardView/PassSwapButton"));
        } else {
            ASSERT_NE(Popup(), nullptr) << c.rack;
            EXPECT_EQ(Popup()->id, "CreateUserError");
            EXPECT_EQ(Popup()->buttons, (Strings{LanguageManager::TEXT["try_again"], LanguageManager::TEXT["forfeit"]}));
            // "Forfeit" asks once more before the match is given up.
            ASSERT_TRUE(app.Tap("Buttons2/Cancel"));
            app.Advance(1);
            ASSERT_NE(Popup(), nullptr);
            EXPECT_EQ(Popup()->id, "forfeit");
            PopupManager::instance->ClosePop();
        }
        app.Advance(1);
        Close();
    }
}

TEST_F(GameViewTest, APassThatDrawsTheTwentiethTileStillClosesTheMenu) {
    core::Game g = MyTurn();
    // The boundary from the other side: 19 tiles let the menu open, and the draw makes it 20. The
    // full-rack check must not run again after the draw, or it would block the closing or bring up
    // its popup.
    g.playerTiles = RackOf(19);
    Open(g);
    app.fake().QueueScriptReply("update/revealTiles", Reply::Success(kReveal));
    ASSERT_TRUE(app.Tap("BoardView/Actions/Pass"));
    app.Advance(0.6);
    ASSERT_TRUE(app.Tap("BoardView/PassItem"));
    app.Advance(0.1);
    // The drawn tile enters the local rack as soon as the reply arrives, before the turn is sent.
    EXPECT_EQ(GameManager::instance->thisGame.playerTiles->size(), 20u);
    EXPECT_FALSE(PassSwapMenuController::instance->isOpen);
    EXPECT_EQ(Popup(), nullptr);
}

TEST_F(GameViewTest, TheSwapItemOpensTheSelectionOrTellsThatNoneAreLeft) {
    for (const char* swaps : {"0", "13"}) {
        core::Game g = MyTurn();
        g.swaps = swaps;
        Open(g);
        ASSERT_TRUE(app.Tap("BoardView/Actions/Pass"));
        app.Advance(0.6);
        ASSERT_TRUE(app.Tap("BoardView/SwapItem"));
        // The menu closes on the tap in both cases; whether the selection or the popup follows is
        // decided by the swaps already used.
        EXPECT_FALSE(PassSwapMenuController::instance->isOpen) << swaps;
        app.Advance(0.6);
        const bool none = std::string(swaps) == "13";
        EXPECT_EQ(GameManager::instance->swapMode, !none) << swaps;
        if (none) {
            ASSERT_NE(Popup(), nullptr);
            EXPECT_EQ(Popup()->id, "swapError");
            PopupManager::instance->ClosePop();
        } else {
            View()->ShowSwapInfo(false);
        }
        app.Advance(1);
        Close();
    }
}

TEST_F(GameViewTest, LeavingTheGameViewPutsAnOpenMenuAway) {
    Open(MyTurn());
    ASSERT_TRUE(app.Tap("BoardView/Actions/Pass"));
    app.Advance(0.6);
    Close();
    app.Use();
    // The menu was left open when the view closed, so leaving has to reset both the menu and the
    // shared dimmer. Reopening then checks that neither is still on screen.
    EXPECT_FALSE(PassSwapMenuController::instance->isOpen);
    EXPECT_FALSE(MainDimmerComponent::instance->isDimmed);
    Open(MyTurn());
    EXPECT_FALSE(app.IsShown("BoardView/PassItem"));
    EXPECT_FALSE(app.IsShown("BoardView/MainDimmer"));
}

TEST_F(GameViewTest, TheGameMenuOffersTheForfeitOnlyInARunningMatch) {
    struct Case {
        const char* status;
        const char* whosTurn;
        bool forfeitShown;
        const char* popup;  // after tapping the forfeit, when shown
    };
    // The item is shown in an open match whoever is to move, but its popup depends on the turn: on
    // the user's own turn it asks about the forfeit, on the opponent's it says that this is not
    // allowed. In a closed match the item is hidden.
    const Case cases[] = {{"open", "me", true, "ForfeitGame"},
                          {"open", "opp", true, "NotAllowedDeleteGame"},
                          {"closed", "me", false, ""}};
    for (const Case& c : cases) {
        core::Game g = MyTurn();
        g.whosTurn = c.whosTurn;
        if (std::string(c.status) == "closed") {  // won: the rack was emptied
            g.status = "closed";
            g.playerTileSum = "0";
            // The rack is empty but present; an absent one would open the game error popup and
            // cover the menu.
            g.playerTiles = Strings{};
        }
        core::GameSmall s = SummaryOf(g);
        s.status = c.status;
        Open(g, s);
        ASSERT_TRUE(app.Tap("BoardView/Header/Menu")) << c.status;
        app.Advance(0.5);
        ASSERT_TRUE(app.IsShown("GameMenu")) << c.status;
        EXPECT_EQ(app.IsShown("GameMenu/Forfeit"), c.forfeitShown) << c.status << " " << c.whosTurn;
        if (c.forfeitShown) {
            ASSERT_TRUE(app.Tap("GameMenu/Forfeit"));
            app.Advance(1);
            ASSERT_NE(Popup(), nullptr);
            EXPECT_EQ(Popup()->id, c.popup);
            PopupManager::instance->ClosePop();
        } else {
            app.Use();
            MenusManager::instance->CloseMenu();
        }
        app.Advance(1);
        EXPECT_FALSE(app.IsShown("GameMenu"));
        Close();
    }
}

namespace shots {

// Two rows of the 15-wide board: 110 to 113 hold colour 0 from 5 to 8, and 137 to 140 colour 2
// from 10 to 12 with a joker standing for 13. Ids run from 1 to 8 so that they clash with neither
// the new tiles nor the rack.
const Strings kOld{"110,0,5,1", "111,0,6,2", "112,0,7,3", "113,0,8,4", "137,2,10,5", "138,2,11,6", "139,2,12,7",
                   "140,4,0,8"};
// Field 98 lies one row above 113 and 128 one row below it, so the two new 8s and the 8 already on
// 113 form a vertical set in three colours.
const Strings kNew{"98,1,8,9", "128,3,8,10"};
// Place 9 is left empty, so the pictures show a gap as it occurs in play.
const Strings kRack{"0,0,1,20", "1,0,2,21", "2,1,9,22",  "3,1,10,23", "4,2,3,24",  "5,2,4,25",  "6,3,12,26",
                    "7,3,13,27", "8,4,0,28", "10,0,11,29", "11,1,5,30", "12,2,7,31", "13,3,2,32"};

Strings Board() {
    // The board after the move is the old tiles unchanged plus the new ones, so the replay has no
    // tile to move and goes on to the two new ones.
    Strings all = kOld;
    all.insert(all.end(), kNew.begin(), kNew.end());
    return all;
}

}  // namespace shots

TEST_F(GameViewTest, DISABLED_Screenshots) {
    const char* dir = std::getenv("QUIBBIX_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "QUIBBIX_SCREENSHOT_DIR not set";
    const double scale = 540.0 / 640.0;  // the default window
    // Writes one picture named after the scene and the suffix, for example
    // "game-turn-de-dark.png". A failed save is reported without stopping the run, so the
    // remaining pictures are still taken.
    auto shoot = [&](const std::string& name) {
        app.Use();
        EXPECT_TRUE(app.app().SaveScreenshot(std::string(dir) + "/" + name + ".png", scale));
    };
    for (const std::string lang : {"en", "de"}) {
        for (int scheme : {0, 1}) {
            // Language and colour scheme are set before the match opens, so that the view is built
            // with both. ColorModeChanged is called after the preference is stored, because what
            // is already on screen has to be recoloured as well.
            app.Use();
            LanguageManager::instance->ChangeLanguage(lang);
            device::Preferences::current->SetInt("colorScheme", scheme);
            ColorChanger::ColorModeChanged();
            const std::string suffix = "-" + lang + (scheme ? "-dark" : "-light");

            core::Game g = MyTurn();
            g.oldBoardTiles = shots::kOld;
            g.boardTiles = shots::Board();
            g.newTiles = shots::kNew;
            g.playerTiles = shots::kRack;
            g.oppCountry = "dk";
            // Mid-replay: the opponent's two new tiles on their way.
            double fresh = -1;
            app.Use();
            View()->stepHook = [&](const std::string& step) {
                if (step == "AnimateNewBoardTiles") fresh = engine::Engine::Current()->Time();
            };
            // Opens with no waiting time, since the default 4 seconds would run past the replay.
            // The wait that follows stops once the hook has seen the new tiles start.
            Open(g, 0);
            ASSERT_TRUE(app.WaitUntil([&] { return fresh >= 0; }, "the replay"));
            // The first new tile attaches 0.425 s after this step and the second 0.625 s, so at
            // 0.35 s neither has landed yet.
            app.Advance(0.35);
            shoot("game-replay" + suffix);
            app.Advance(3);
            shoot("game-turn" + suffix);
            {  // The pass/exchange menu, then the game menu with the forfeit.
                EXPECT_TRUE(app.Tap("BoardView/Actions/Pass"));
                app.Advance(0.6);
                shoot("game-passmenu" + suffix);
                EXPECT_TRUE(app.Tap("BoardView/PassSwapButton"));
                app.Advance(1);
                app.Use();
                // The menu test expects the forfeit item for the status "open", whereas SummaryOf
                // gives "running", so the status is changed for this picture.
                GameManager::instance->thisGameSmall.status = "open";
                EXPECT_TRUE(app.Tap("BoardView/Header/Menu"));
                app.Advance(0.6);
                shoot("game-menu" + suffix);
                app.Use();
                MenusManager::instance->CloseMenu();
                app.Advance(1);
            }
            {  // The exchange panel with two tiles chosen.
                GameManager::instance->LetsSwap();
                app.Advance(0.6);
                EXPECT_TRUE(app.Tap("Inv0"));
                EXPECT_TRUE(app.Tap("Inv3"));
                app.Advance(0.5);
                shoot("game-exchange" + suffix);
                View()->ShowSwapInfo(false);
                app.Advance(1);
            }
            {  // A rack tile lifted and held over the board.
                ui::TouchInput& input = app.app().scene().input();
                const ui::Vec2 from = TileOn(Board()->inventoryFields[11])->object()->WorldPosition();
                // Field 114 is free, next to the run that ends on 113, so the lifted tile is shown
                // over an empty cell.
                const ui::Vec2 to = Board()->boardFields[114]->object()->WorldPosition();
                input.Press(from);
                app.Frames(1);
                // Moves the pointer in eight equal steps with a frame after each, as a finger
                // would, and i = 8 lands exactly on the target. The tile is still held when the
                // picture is taken; the release comes afterwards.
                for (int i = 1; i <= 8; ++i) {
                    input.Drag(from + (to - from) * (static_cast<float>(i) / 8));
                    app.Frames(1);
                }
                app.Advance(0.3);
                shoot("game-drag" + suffix);
                input.Release(to);
                app.Advance(1);
            }
            // The hook refers to fresh, which belongs to this round of the loop, so it is removed
            // before the matches below are opened.
            View()->stepHook = nullptr;
            Close();

            g.whosTurn = "opp";
            core::GameSmall s = SummaryOf(g);
            s.nextPlayer = "opp";
            Open(g, s);
            shoot("game-waiting" + suffix);
            Close();

            g.whosTurn = "opp";
            g.playerTiles = Strings{};
            g.playerTileSum = "0";
            g.status = "closed";
            s = SummaryOf(g);
            // With the summary already closed, opening the match counts as looking at an old
            // result, so the celebration is started by hand for the picture.
            s.status = "closed";
            Open(g, s);
            View()->TestConfetti();
            app.Advance(1.2);
            shoot("game-won" + suffix);
            PopupManager::instance->ClosePop();
            app.Advance(5);
            Close();
        }
    }
}
