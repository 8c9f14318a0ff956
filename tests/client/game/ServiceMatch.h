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

}  // namespace gametest
