// A match end to end: two real apps on the virtual clock against the real service on loopback.
// One player lays a move and presses Play, the service stores it, the other opens the match and
// sees the move replayed, tries an illegal board, then passes; the first sees the pass.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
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

namespace {

using apptest::TestApp;
using apptest::TestAppOptions;
using apptest::TestService;
using Strings = std::vector<std::string>;

std::string ActiveView(TestApp& app) {
    app.Use();
    auto* views = ViewsManager::instance;
    return views && views->activeView ? views->activeView->name() : "";
}

::testing::AssertionResult WaitForView(TestApp& app, const std::string& name, double seconds = 10) {
    auto shown = app.WaitUntil([&] { return ActiveView(app) == name; }, "the view " + name, seconds);
    if (shown) app.Advance(0.5);
    return shown;
}

::testing::AssertionResult SignUp(TestApp& app, const std::string& name) {
    if (auto r = WaitForView(app, "WelcomeView"); !r) return r;
    if (auto r = app.Tap("WelcomeView/SignupButton"); !r) return r;
    if (auto r = WaitForView(app, "SignupView"); !r) return r;
    app.Use();
    app.Find("SignupView/UserName")->GetComponentInChildren<ui::InputField>()->SetText(name);
    if (auto r = app.Tap("SignupView/CreateButton"); !r) return r;
    return WaitForView(app, "MainView", 20);
}

// Runs a script on the app's service and returns R (the reply below "data" -> "response").
nlohmann::json Call(TestApp& app, const std::string& script, const CloudScriptData& data) {
    app.Use();
    std::optional<std::string> reply;
    const auto token = BrainCloudInterface::SubscribeCloudResponse([&](std::string_view, const ResponseData& r) {
        if (r.scriptName == script) reply = r.responseData;
    });
    BrainCloudInterface::CallCloudScript(script, data);
    const bool answered = app.WaitUntil([&] { return reply.has_value(); }, script);
    app.Use();
    BrainCloudInterface::UnsubscribeCloudResponse(token);
    if (!answered) return {};
    return nlohmann::json::parse(*reply).at("data").at("response");
}

std::string Id(TestApp& app) {
    app.Use();
    return DataManager::instance->thisUser->userId;
}

core::GameSmall Summary(TestApp& app) {
    const auto r = Call(app, "read/getPlayerGames2023", {{"playerId", Id(app)}, {"ownerId", ""}, {"matchId", ""}});
    return core::GameSmallFromJson(r.at("@activeGames").at(0));
}

core::Game Read(TestApp& app, const core::GameSmall& s) {
    const auto r = Call(app, "read/getGameData", {{"playerId", Id(app)}, {"ownerId", *s.ownerId}, {"matchId", *s.challengeId}});
    return core::GameFromJson(r.at("@thisMatch"));
}

struct Steps {
    std::vector<std::pair<std::string, double>> list;
    double At(const std::string& step) const {
        for (const auto& [name, time] : list)
            if (name == step) return time;
        return -1;
    }
};

// Opens the match as the games list does and waits for the unlock.
::testing::AssertionResult OpenMatch(TestApp& app, const core::GameSmall& s, Steps* steps = nullptr) {
    app.Use();
    GameManager::instance->challengeId = *s.challengeId;
    GameManager::instance->thisGameSmall = s;
    bool unlocked = false;
    BoardViewController::instance->stepHook = [&app, &unlocked, steps](const std::string& step) {
        if (steps) steps->list.emplace_back(step, app.app().engine().Time());
        if (step == "UnlockTiles") unlocked = true;
    };
    ViewsManager::instance->OpenView("BoardView");
    auto r = app.WaitUntil([&] { return unlocked; }, "the game view's unlock", 15);
    app.Advance(0.5);
    app.Use();
    BoardViewController::instance->stepHook = nullptr;
    return r;
}

::testing::AssertionResult Leave(TestApp& app) {
    app.Use();
    ViewsManager::instance->BackView();
    return WaitForView(app, "MainView");
}

struct Pick {
    int rackPlace;
    std::string tile;  // "colour,number,id"
};

// Three rack tiles that make a run or a set on an empty board, in board order; empty if none.
std::vector<Pick> LegalGroup(const core::Game& g) {
    std::vector<std::tuple<int, int, int, int>> rack;  // place, colour, number, id
    for (const std::string& s : *g.playerTiles) {
        int p, c, n, id;
        if (std::sscanf(s.c_str(), "%d,%d,%d,%d", &p, &c, &n, &id) == 4) rack.emplace_back(p, c, n, id);
    }
    auto find = [&](int c, int n) -> std::optional<Pick> {
        for (const auto& [p, cc, nn, id] : rack)
            if (cc == c && nn == n)
                return Pick{p, std::to_string(c) + "," + std::to_string(n) + "," + std::to_string(id)};
        return std::nullopt;
    };
    for (int c = 0; c < 4; ++c) {
        for (int n = 1; n <= 11; ++n) {
            auto a = find(c, n), b = find(c, n + 1), d = find(c, n + 2);
            if (a && b && d) return {*a, *b, *d};
        }
    }
    for (int n = 1; n <= 13; ++n) {
        std::vector<Pick> set;
        for (int c = 0; c < 4 && set.size() < 3; ++c)
            if (auto t = find(c, n)) set.push_back(*t);
        if (set.size() == 3) return set;
    }
    return {};
}

void LayOnBoard(TestApp& app, int rackPlace, int place) {
    app.Use();
    BoardManager* bm = BoardManager::instance;
    TileController* tile = TileController::OnField(bm->inventoryFields[rackPlace]->object());
    ASSERT_NE(tile, nullptr) << "rack place " << rackPlace;
    tile->object()->SetParent(bm->boardFields[place]->object(), false);
    app.Frames(1);
}

::testing::AssertionResult Pass(TestApp& app) {
    app.Use();
    GameManager::instance->MakeAPass(false);
    return app.WaitUntil([&] { return BoardViewController::instance->headline->text.find("Waiting") == 0; },
                         "the pass to be stored", 15);
}

TEST(GameViewServiceTest, APlayIsStoredReplayedAndAnsweredWithAPass) {
    TestService service;
    TestApp ann(service, TestAppOptions::Profile("ann"));
    TestApp bob(service, TestAppOptions::Profile("bob"));
    ASSERT_TRUE(SignUp(ann, "Ann"));
    ASSERT_TRUE(SignUp(bob, "Bob"));

    // A random match: Ann waits, Bob joins.
    Call(ann, "read/getRandomGame", {{"playerId", Id(ann)}});
    Call(bob, "read/getRandomGame", {{"playerId", Id(bob)}});
    std::map<std::string, TestApp*> apps{{Id(ann), &ann}, {Id(bob), &bob}};
    core::GameSmall annSmall = Summary(ann);
    core::Game annGame = Read(ann, annSmall);
    ASSERT_TRUE(annGame.whosTurn.has_value());

    // The player to move lays three tiles if the rack holds a group; otherwise passes and the
    // other player tries (a few rounds at most).
    TestApp* mover = apps.at(*annGame.whosTurn);
    std::vector<Pick> group;
    for (int round = 0; round < 6; ++round) {
        core::GameSmall s = Summary(*mover);
        core::Game g = Read(*mover, s);
        group = LegalGroup(g);
        ASSERT_TRUE(OpenMatch(*mover, s));
        if (!group.empty()) break;
        ASSERT_TRUE(Pass(*mover));
        ASSERT_TRUE(Leave(*mover));
        mover = mover == &ann ? &bob : &ann;
    }
    ASSERT_FALSE(group.empty()) << "no rack held a run or a set";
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
