/*
 * Drives one or two TestApp clients through sign-up, matching and play, either by calling the
 * client's managers and cloud scripts directly or by taps and drags on the screens. A match is
 * started once both players are signed up; Summary finds it, Read fetches it, and OpenMatch or
 * OpenFirstRow must show it before a tile is laid or a pass is made. The managers are static
 * instances while a test may hold two apps, so helpers call app.Use() before touching them. Steps
 * that can fail hand back an AssertionResult, and callers return the first failing one, so the
 * message names the step that got stuck.
 */
#include "tests/client/game/ServiceMatch.h"

#include <cstdio>
#include <optional>
#include <tuple>

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/game/BoardManager.h"
#include "client/game/BoardViewController.h"
#include "client/game/FieldController.h"
#include "client/game/GameManager.h"
#include "client/game/TileController.h"
#include "client/shell/PopupManager.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TouchInput.h"
#include "platform/ui/Scene.h"
#include "server/bot/BotTurnRecord.h"
#include "client/shell/ViewsManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

namespace gametest {

::testing::AssertionResult SignUp(TestApp& app, const std::string& name) {
    if (auto r = app.WaitForView("WelcomeView"); !r) return r;
    if (auto r = app.Tap("WelcomeView/SignupButton"); !r) return r;
    if (auto r = app.WaitForView("SignupView"); !r) return r;
    app.Use();
    // The name is set on the input field directly, not typed key by key. The wait for SignupView
    // above makes this lookup valid.
    app.Find("SignupView/UserName")->GetComponentInChildren<ui::InputField>()->SetText(name);
    if (auto r = app.Tap("SignupView/CreateButton"); !r) return r;
    return app.WaitForView("MainView", 20);
}

// Waits for the popup on screen and taps its first button.
::testing::AssertionResult DismissPopup(TestApp& app) {
    if (!app.WaitUntil([] { return PopupManager::instance && PopupManager::instance->CurrentData(); }, "a popup"))
        return ::testing::AssertionFailure() << "no popup came";
    app.Use();
    // The popup is closed through its manager, so neither its button labels nor anything lying
    // over them matters here.
    PopupManager::instance->ClosePop();
    app.Advance(0.5);
    return ::testing::AssertionSuccess();
}

// Turns the callback interface into a blocking call: subscribe, send, run the app until the reply
// is in, unsubscribe. Subscribing comes first so that the reply cannot slip by unheard. A timeout
// gives a null value, on which a later at() throws.
nlohmann::json Call(TestApp& app, const std::string& script, const CloudScriptData& data) {
    app.Use();
    std::optional<std::string> reply;
    const auto token = BrainCloudInterface::SubscribeCloudResponse([&](std::string_view, const ResponseData& r) {
        // The subscription also hears replies to other scripts, so the name picks out the right
        // one.
        if (r.scriptName == script) reply = r.responseData;
    });
    BrainCloudInterface::CallCloudScript(script, data);
    const bool answered = app.WaitUntil([&] { return reply.has_value(); }, script);
    app.Use();
    // This has to happen before any return, because the callback holds references to the local
    // reply and to script.
    BrainCloudInterface::UnsubscribeCloudResponse(token);
    if (!answered) return {};
    // A reply that is not JSON, or lacks either key, throws here instead of returning null.
    return nlohmann::json::parse(*reply).at("data").at("response");
}

// Needs a signed-in player, since thisUser is dereferenced without a test.
std::string Id(TestApp& app) {
    app.Use();
    return DataManager::instance->thisUser->userId;
}

::testing::AssertionResult StartRandomMatch(TestApp& first, TestApp& second) {
    // Call blocks until its answer or timeout, so the first player's request is finished before
    // the second player asks. The replies are dropped; the popup on each side is what shows that
    // the request was answered.
    Call(first, "read/getRandomGame", {{"playerId", Id(first)}});
    Call(second, "read/getRandomGame", {{"playerId", Id(second)}});
    for (TestApp* app : {&first, &second})
        if (auto r = DismissPopup(*app); !r) return r;
    return ::testing::AssertionSuccess();
}

// Takes entry 0 of the active games, so tests using it should have just the match they mean in the
// list. With no active game, at(0) throws.
core::GameSmall Summary(TestApp& app) {
    const auto r = Call(app, "read/getPlayerGames2023", {{"playerId", Id(app)}, {"ownerId", ""}, {"matchId", ""}});
    return core::GameSmallFromJson(r.at("@activeGames").at(0));
}

// The summary must carry both ownerId and challengeId, as both optionals are dereferenced;
// challengeId is what the script receives as matchId.
core::Game Read(TestApp& app, const core::GameSmall& s) {
    const auto r = Call(app, "read/getGameData", {{"playerId", Id(app)}, {"ownerId", *s.ownerId}, {"matchId", *s.challengeId}});
    return core::GameFromJson(r.at("@thisMatch"));
}

// Gives the engine time of the first entry with that name, so a repeated step reports its earliest
// run; -1 means it was not recorded.
double Steps::At(const std::string& step) const {
    for (const auto& [name, time] : list)
        if (name == step) return time;
    return -1;
}

// Opens the match as the games list does and waits for the unlock.
::testing::AssertionResult OpenMatch(TestApp& app, const core::GameSmall& s, Steps* steps) {
    app.Use();
    // Both fields are set before the view opens, since they tell it which match to show.
    GameManager::instance->challengeId = *s.challengeId;
    GameManager::instance->thisGameSmall = s;
    bool unlocked = false;
    // The hook is in place before OpenView, so even steps run during the opening are seen. It
    // captures locals by reference and therefore must not outlive this function.
    BoardViewController::instance->stepHook = [&app, &unlocked, steps](const std::string& step) {
        if (steps) steps->list.emplace_back(step, app.app().engine().Time());
        if (step == "UnlockTiles") unlocked = true;
    };
    ViewsManager::instance->OpenView("BoardView");
    auto r = app.WaitUntil([&] { return unlocked; }, "the game view's unlock", 15);
    app.Advance(0.5);
    app.Use();
    // Cleared on timeout too: a later step would otherwise write to the dead local unlocked.
    BoardViewController::instance->stepHook = nullptr;
    return r;
}

::testing::AssertionResult Leave(TestApp& app) {
    app.Use();
    ViewsManager::instance->BackView();
    return app.WaitForView("MainView");
}

// Three rack tiles that make a run or a set on an empty board, in board order; empty if none.
std::vector<Pick> LegalGroup(const core::Game& g) {
    // A rack entry such as "3,0,5,41" is place 3, colour 0, number 5, id 41, and becomes Pick{3,
    // "0,5,41"}. Entries without four numbers are skipped.
    std::vector<std::tuple<int, int, int, int>> rack;  // place, colour, number, id
    for (const std::string& s : *g.playerTiles) {
        int p, c, n, id;
        if (std::sscanf(s.c_str(), "%d,%d,%d,%d", &p, &c, &n, &id) == 4) rack.emplace_back(p, c, n, id);
    }
    // Returns the first match in rack order, so of two identical tiles the earlier one is used.
    auto find = [&](int c, int n) -> std::optional<Pick> {
        for (const auto& [p, cc, nn, id] : rack)
            if (cc == c && nn == n)
                return Pick{p, std::to_string(c) + "," + std::to_string(n) + "," + std::to_string(id)};
        return std::nullopt;
    };
    // Runs are tried before sets. The start stops at 11 because the third tile is then 13, the
    // highest number. Colours 0 to 3 leave out the jokers, which have colour 4.
    for (int c = 0; c < 4; ++c) {
        for (int n = 1; n <= 11; ++n) {
            auto a = find(c, n), b = find(c, n + 1), d = find(c, n + 2);
            if (a && b && d) return {*a, *b, *d};
        }
    }
    for (int n = 1; n <= 13; ++n) {
        // At most one tile is taken per colour, so duplicates do not count: number 5 in colours 0,
        // 0 and 2 gives two picks and fails, while colours 0, 2 and 3 give a set.
        std::vector<Pick> set;
        for (int c = 0; c < 4 && set.size() < 3; ++c)
            if (auto t = find(c, n)) set.push_back(*t);
        if (set.size() == 3) return set;
    }
    return {};
}

// Looks for a group in the stored match first, then opens the view in either case, because passing
// needs it open too. An empty holder also comes back when no turn is set or when opening, passing
// or leaving fails, so a null mover does not prove that the racks held nothing.
GroupHolder OpenWithAGroup(TestApp& first, TestApp& second) {
    const core::Game g = Read(first, Summary(first));
    if (!g.whosTurn) return {};
    TestApp* mover = *g.whosTurn == Id(first) ? &first : &second;
    // Six rounds give each player up to three tries.
    for (int round = 0; round < 6; ++round) {
        // Fetched anew each round, as the pass before it changed the match.
        const core::GameSmall s = Summary(*mover);
        std::vector<Pick> group = LegalGroup(Read(*mover, s));
        if (!OpenMatch(*mover, s)) return {};
        if (!group.empty()) return {mover, std::move(group)};
        // The passing player goes back to the lobby, so in the end only the returned mover has the
        // match open.
        if (!Pass(*mover) || !Leave(*mover)) return {};
        mover = mover == &first ? &second : &first;
    }
    return {};
}

// Moves the tile by changing its parent, without pointer events, so none of the drag code's work
// on a drop takes place. ASSERT_NE needs a void function and leaves only this one; the caller
// carries on after a failure.
void LayOnBoard(TestApp& app, int rackPlace, int place) {
    app.Use();
    BoardManager* bm = BoardManager::instance;
    TileController* tile = TileController::OnField(bm->inventoryFields[rackPlace]->object());
    ASSERT_NE(tile, nullptr) << "rack place " << rackPlace;
    tile->object()->SetParent(bm->boardFields[place]->object(), false);
    app.Frames(1);
}

::testing::AssertionResult DragOnBoard(TestApp& app, int rackPlace, int place) {
    app.Use();
    BoardManager* bm = BoardManager::instance;
    // Remembered before the drag so that the check below can tell this very tile from another one
    // on the target field.
    TileController* tile = TileController::OnField(bm->inventoryFields[rackPlace]->object());
    if (!tile) return ::testing::AssertionFailure() << "no tile on rack place " << rackPlace;
    // Fields are addressed by object name: rack place 3 and board place 112 are "Inv3" and
    // "Board112".
    if (auto r = app.Drag("Inv" + std::to_string(rackPlace), "Board" + std::to_string(place)); !r) return r;
    app.Advance(0.5);  // the drop's snap and the buttons coming back
    app.Use();
    if (TileController::OnField(BoardManager::instance->boardFields[place]->object()) != tile)
        return ::testing::AssertionFailure() << "the tile of rack place " << rackPlace << " did not land on " << place;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WaitForPopup(TestApp& app, const std::string& content, double seconds) {
    auto shown = app.WaitUntil(
        [&] {
            const PopupData* pop = PopupManager::instance ? PopupManager::instance->CurrentData() : nullptr;
            // rfind with position 0 can match only at the start, which makes this a prefix test;
            // an empty prefix fits every content.
            return pop && pop->content.rfind(content, 0) == 0;
        },
        "a popup \"" + content + "...\"", seconds);
    // A player taps only once the popup has finished opening (it scales in from 1.2).
    if (shown) app.Advance(0.3);
    return shown;
}

::testing::AssertionResult Pass(TestApp& app) {
    app.Use();
    // Calls the manager directly, without the pass menu. The stored pass is recognised by the
    // headline changing to a text that begins with "Waiting", so this depends on the English
    // wording.
    GameManager::instance->MakeAPass(false);
    return app.WaitUntil([&] { return BoardViewController::instance->headline->text.find("Waiting") == 0; },
                         "the pass to be stored", 15);
}

// --- Through the screens only -------------------------------------------------------------------

namespace {

// The path of an object from the top of the tree, as TestApp::Find reads it.
std::string PathOf(ui::UIObject* o) {
    // Walks up and puts each parent's name in front. The topmost object has no parent and is left
    // out, so a button below MainView gives "MainView/RandomGame". A null object gives an empty
    // path.
    std::string path;
    for (; o && o->parent(); o = o->parent()) path = o->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// Nothing lies over the object's centre.
bool OnTop(TestApp& app, ui::UIObject* o) {
    // The ray often hits a child, such as the button's label, so the hit's ancestors are searched
    // for the object. No hit at all counts as not on top.
    for (ui::UIObject* top = app.app().scene().input().RaycastTop(o->WorldRect().Center()); top; top = top->parent())
        if (top == o) return true;
    return false;
}

// The Button must sit on the object itself; one on a child does not count.
bool Tappable(ui::UIObject* o) {
    auto* b = o->GetComponent<ui::Button>();
    return b && b->IsInteractable() && o->activeInHierarchy();
}

}  // namespace

::testing::AssertionResult TapWhenFree(TestApp& app, const std::string& path, double seconds) {
    // The path is looked up on each poll, because the object may appear, or be replaced, while
    // waiting.
    auto free = [&] {
        ui::UIObject* o = app.Find(path);
        return o && Tappable(o) && OnTop(app, o);
    };
    if (auto r = app.WaitUntil(free, path + " to take a tap", seconds); !r) {
        app.Use();
        ui::UIObject* o = app.Find(path);
        if (o) {
            ui::UIObject* top = app.app().scene().input().RaycastTop(o->WorldRect().Center());
            // Adds the cause to the timeout message: a disabled or hidden button reads "not
            // interactable", otherwise the covering object's path is given. An object that was not
            // found adds nothing.
            r << " (" << (Tappable(o) ? "covered by " + PathOf(top) : std::string("not interactable")) << ")";
            if (const PopupData* pop = PopupManager::instance ? PopupManager::instance->CurrentData() : nullptr)
                r << " popup \"" << pop->id << "\": " << pop->content;
        }
        return r;
    }
    return app.Tap(path);
}

::testing::AssertionResult TapLabelled(TestApp& app, const std::string& label) {
    app.Use();
    ui::UIObject* root = app.app().canvas;
    ui::UIObject* found = nullptr;
    // The popups lie above the views: search them first.
    for (ui::UIObject* layer : {app.app().popupLayer, root}) {
        for (ui::Button* b : layer->GetComponentsInChildren<ui::Button>()) {
            ui::Label* text = b->object()->GetComponentInChildren<ui::Label>();
            // The text must match exactly. The OnTop test passes over a button with the same label
            // that lies beneath a popup.
            if (text && text->text == label && Tappable(b->object()) && OnTop(app, b->object())) {
                found = b->object();
                break;
            }
        }
        if (found) break;
    }
    if (!found) return ::testing::AssertionFailure() << "no shown button labelled \"" << label << "\"";
    return app.Tap(PathOf(found));
}

::testing::AssertionResult AnswerPopup(TestApp& app, const std::string& key, double seconds) {
    app.Use();
    // The label comes from the language table, so the tap follows the language in use.
    const std::string label = LanguageManager::TEXT[key];
    ::testing::AssertionResult last = ::testing::AssertionFailure() << "no popup";
    auto r = app.WaitUntil(
        [&] {
            // The tap is part of the condition: it is retried while the popup opens, and its first
            // success ends the wait. Without the popup test a view's button with the same label
            // could be tapped. The last failure is kept for the timeout message.
            app.Use();
            if (!PopupManager::instance || !PopupManager::instance->CurrentData()) return false;
            last = TapLabelled(app, label);
            return static_cast<bool>(last);
        },
        "a popup with \"" + label + "\"", seconds);
    if (!r) return r << " (" << last.message() << ")";
    app.Advance(0.5);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AskForRandomMatch(TestApp& app) {
    if (auto r = TapWhenFree(app, "MainView/ActionMenuButton"); !r) return r;
    if (auto r = TapWhenFree(app, "MainView/RandomGame"); !r) return r;  // after its 0.5 s
    return AnswerPopup(app, "ok");  // "waiting for an opponent" or "you have an opponent"
}

::testing::AssertionResult OpenFirstRow(TestApp& app) {
    const std::string row = "MainView/Content/Rows/GameMenuComponent";
    if (auto r = app.WaitForObject(row); !r) return r;
    // Every third visit of the lobby asks an anonymous player to secure the account (after 1 s);
    // the player puts it away with Escape (its own "Not now" button does the same).
    app.Advance(1.2);
    app.Use();
    if (PopupManager::instance->CurrentData() && PopupManager::instance->CurrentData()->id == "CreateConnect") {
        app.PressKey(ui::Key::Escape);
        app.Advance(0.6);
    }
    app.Use();
    bool unlocked = false;
    // Set before the tap so that the unlock cannot come unnoticed.
    BoardViewController::instance->stepHook = [&unlocked](const std::string& step) {
        if (step == "UnlockTiles") unlocked = true;
    };
    auto r = TapWhenFree(app, row);
    // A failed tap skips this wait but still falls through to the clearing of the hook, which
    // refers to the local unlocked.
    if (r) r = app.WaitUntil([&] { return unlocked; }, "the game view's unlock", 15);
    app.Advance(0.5);
    app.Use();
    BoardViewController::instance->stepHook = nullptr;
    return r;
}

::testing::AssertionResult Home(TestApp& app) {
    if (auto r = TapWhenFree(app, "BoardView/Header/Home"); !r) return r;
    return app.WaitForView("MainView");
}

// The finder is built anew with the same arguments on each call, so nothing carries over from one
// turn to the next.
server::bot::BotTurn ChooseTurn(const core::Game& g) {
    server::bot::MoveFinder finder(server::bot::BotLevel::Hard, 7);
    return finder.FindTurn(server::bot::PositionFromGame(g));
}

namespace {

// Searches by tile id, because a turn names tiles and not rack places; -1 if the tile is not on
// the rack. The caller selects the app first.
int RackPlaceOf(int tileId) {
    const BoardManager* bm = BoardManager::instance;
    for (std::size_t p = 0; p < bm->inventoryFields.size(); ++p)
        if (TileController* t = TileController::OnField(bm->inventoryFields[p]->object()); t && t->tileId == tileId)
            return static_cast<int>(p);
    return -1;
}

// Until the service has stored the turn: the turn's result hands the move to the opponent.
::testing::AssertionResult WaitForStored(TestApp& app) {
    app.Use();
    // Copied before the wait, as the summary is what changes. This works only for a turn of one's
    // own: while the opponent is to move, the condition holds from the start.
    const auto opp = GameManager::instance->thisGameSmall.oppId;
    return app.WaitUntil(
        [&] {
            app.Use();
            return GameManager::instance->thisGameSmall.nextPlayer == opp;
        },
        "the turn to be stored", 15);
}

}  // namespace

::testing::AssertionResult PlayTurn(TestApp& app, TurnResult* result) {
    app.Use();
    // A copy, so the choice rests on the position before any tile is moved.
    const core::Game game = GameManager::instance->thisGame;
    const server::bot::BotTurn turn = ChooseTurn(game);
    *result = TurnResult::Stuck;
    // Having no turn is no failure: the call succeeds with Stuck, so callers must look at the
    // result as well.
    if (turn.kind == server::bot::TurnKind::None) return ::testing::AssertionSuccess();
    if (turn.kind == server::bot::TurnKind::Lay) {
        for (const core::PlacedTile& tile : turn.laid) {
            app.Use();
            const int from = RackPlaceOf(tile.id);
            if (from < 0) return ::testing::AssertionFailure() << "tile " << tile.id << " is not on the rack";
            if (auto r = app.Drag("Inv" + std::to_string(from), "Board" + std::to_string(tile.place)); !r) return r;
            app.Advance(0.3);  // the drop and the buttons coming back
        }
        if (auto r = TapWhenFree(app, "BoardView/Actions/Play"); !r) return r;
        if (auto r = WaitForStored(app); !r) return r;
        app.Use();
        // Read after the turn is stored, when the rack reflects the move; a rack that is not set
        // counts as Laid.
        const auto& rack = GameManager::instance->thisGame.playerTiles;
        *result = rack && rack->empty() ? TurnResult::Emptied : TurnResult::Laid;
        return ::testing::AssertionSuccess();
    }
    if (auto r = TapWhenFree(app, "BoardView/Actions/Pass"); !r) return r;
    if (auto r = TapWhenFree(app, "BoardView/PassItem"); !r) return r;  // after its 0.5 s
    if (auto r = WaitForStored(app); !r) return r;
    *result = TurnResult::Passed;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ForfeitThroughTheMenu(TestApp& app) {
    if (auto r = TapWhenFree(app, "BoardView/Header/Menu"); !r) return r;
    if (auto r = TapWhenFree(app, "GameMenu/Forfeit"); !r) return r;
    if (auto r = AnswerPopup(app, "yes_forfeit"); !r) return r;
    // Waits longer than for the first popup, since this one comes after the forfeit has been
    // confirmed.
    if (auto r = AnswerPopup(app, "ok", 15); !r) return r;  // "forfeit_ok": its OK leaves the game view
    return app.WaitForView("MainView");
}

}  // namespace gametest
