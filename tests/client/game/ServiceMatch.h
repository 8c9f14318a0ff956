#pragma once
// Helpers of the game view's end-to-end tests on the real service: signing up through the
// screens, calling scripts through the gateway, starting a random match, reading the match,
// opening it in the game view, laying or dragging rack tiles onto the board, passing and
// waiting for a popup.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "client/backend/CloudScriptData.h"
#include "core/Game.h"
#include "core/GameSmall.h"
#include "server/bot/MoveFinder.h"
#include "tests/client/support/TestApp.h"

namespace gametest {

using apptest::TestApp;

// The view is the active one and has slid into place.
// From a fresh device: the welcome view, the sign-up view, a name, the main view.
::testing::AssertionResult SignUp(TestApp& app, const std::string& name);
// Waits for the popup on screen and closes it.
::testing::AssertionResult DismissPopup(TestApp& app);
// Runs a script through the gateway and returns its reply below "data" -> "response" (null if
// none came).
nlohmann::json Call(TestApp& app, const std::string& script, const CloudScriptData& data);
std::string Id(TestApp& app);
// The two players join a random match (the first waits, the second joins); each closes the
// random-game popup, as a player would before playing.
::testing::AssertionResult StartRandomMatch(TestApp& first, TestApp& second);
// The first active match of the player's list, and the match itself as the service stores it.
core::GameSmall Summary(TestApp& app);
core::Game Read(TestApp& app, const core::GameSmall& s);

struct Steps {
    std::vector<std::pair<std::string, double>> list;
    double At(const std::string& step) const;
};

// Opens the match as the games list does and waits for the unlock.
::testing::AssertionResult OpenMatch(TestApp& app, const core::GameSmall& s, Steps* steps = nullptr);
::testing::AssertionResult Leave(TestApp& app);

struct Pick {
    int rackPlace;
    std::string tile;  // "colour,number,id"
};

// Three rack tiles that make a run or a set on an empty board, in board order; empty if none.
std::vector<Pick> LegalGroup(const core::Game& g);

// The player to move whose rack holds a group, and the group; that player has the match open
// in the game view. Until one does, the player to move passes and the other tries (a few
// rounds at most; `mover` is null when no rack held one).
struct GroupHolder {
    TestApp* mover = nullptr;
    std::vector<Pick> group;
};
GroupHolder OpenWithAGroup(TestApp& first, TestApp& second);

void LayOnBoard(TestApp& app, int rackPlace, int place);
// Drags the tile at the rack place onto the board field with the mouse (press, drag, release)
// and waits for the drop to settle; fails unless the tile lies there then.
::testing::AssertionResult DragOnBoard(TestApp& app, int rackPlace, int place);
// Passes in the open game view and waits for the service to store it.
::testing::AssertionResult Pass(TestApp& app);
// Waits for a popup whose content begins with `content` (any popup when it is "") and for it to
// finish opening.
::testing::AssertionResult WaitForPopup(TestApp& app, const std::string& content = "", double seconds = 10);

// --- Through the screens only (taps and drags) -------------------------------------------------

// Taps the object once it takes taps and nothing lies over it (a push banner, a dimmer).
::testing::AssertionResult TapWhenFree(TestApp& app, const std::string& path, double seconds = 10);
// Taps the shown button whose label reads `label` (the top-most popup's first).
::testing::AssertionResult TapLabelled(TestApp& app, const std::string& label);
// Closes the popup on screen with its button labelled TEXT[key], once the popup is there.
::testing::AssertionResult AnswerPopup(TestApp& app, const std::string& key, double seconds = 10);
// In the lobby: "+", then "Random game" once the items take taps, then "OK" on the answer.
::testing::AssertionResult AskForRandomMatch(TestApp& app);
// In the lobby: taps the first row and waits until the game view has laid the match out.
::testing::AssertionResult OpenFirstRow(TestApp& app);
// The game view's back button, then the lobby.
::testing::AssertionResult Home(TestApp& app);
// The turn a strong player would make from what the open game view holds.
server::bot::BotTurn ChooseTurn(const core::Game& g);

enum class TurnResult { Laid, Passed, Emptied, Stuck };
// Plays the chosen turn in the open game view: drags the tiles from the rack onto the board and
// presses Play, or passes through the pass/exchange menu when nothing fits (an exchange is made
// as a pass); waits until the service has stored it. Stuck: no turn is possible.
::testing::AssertionResult PlayTurn(TestApp& app, TurnResult* result);
// The game view's menu, "Forfeit", "Yes, forfeit", then "OK", which leaves for the lobby.
::testing::AssertionResult ForfeitThroughTheMenu(TestApp& app);

}  // namespace gametest
