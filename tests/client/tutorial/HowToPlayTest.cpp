// The how-to-play overlay in the real app on the virtual clock (scripted backend): the slide
// sequence with each slide's tiles, text, button delays and markers, the two loops, welcome
// against plain mode, leaving in the middle and coming back, and the find-game request.

#include "client/backend/DataManager.h"
#include "client/tutorial/DemoTile.h"
#include "client/shell/AppManager.h"
#include "client/shell/TextOf.h"
#include "client/shell/Tweens.h"
#include "client/tutorial/HowToPlayController.h"
#include "core/BoardJudge.h"
#include "platform/cloud/FakeBackendClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/TestApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <set>

namespace {

using apptest::TestApp;

HowToPlayController& HowTo() { return *HowToPlayController::instance; }

// "place,colour,number" of every tile on the board, sorted.
std::vector<std::string> Board() {
    std::vector<std::string> out;
    for (int f = 0; f < 49; ++f)
        if (std::string t = HowTo().TileOnField(f); !t.empty()) out.push_back(t);
    std::sort(out.begin(), out.end());
    return out;
}

// The slide's tile strings without their ids, sorted.
std::vector<std::string> Expected(const std::vector<std::string>& tiles) {
    std::vector<std::string> out;
    for (const std::string& t : tiles) out.push_back(t.substr(0, t.rfind(',')));
    std::sort(out.begin(), out.end());
    return out;
}

const std::vector<std::string>& SlideTiles(int n) {
    const HowToPlayController& h = HowTo();
    const std::vector<std::string>* all[] = {&h.slide1tiles, &h.slide2tiles, &h.slide3tiles,
                                             &h.slide4tiles, &h.slide5tiles, &h.slide6tiles,
                                             &h.slide7tiles, &h.slide8tiles, &h.slide9tiles};
    return *all[n - 1];
}

bool NextTakesTaps() { return HowTo().nextBtn->interactable && HowTo().closeBtn->interactable; }

void OpenOverlay(TestApp& app, bool welcome) {
    app.Frames(2);
    app.Use();
    HowTo().isWelcome = welcome;
    AppManager::instance->ShowHowTo(0);
    app.Frames(1);
}

// Runs until the next button takes taps (at most 5 s) and returns how long that took.
double UntilButtons(TestApp& app) {
    double waited = 0;
    while (!NextTakesTaps() && waited < 5) {
        app.Advance(0.05);
        waited += 0.05;
    }
    return waited;
}

TEST(HowToPlayTest, ThePlainModeGoesStraightToSlideOneAndWalksAllNineSlidesToTheClose) {
    TestApp app;
    OpenOverlay(app, false);
    EXPECT_TRUE(app.IsShown("HowToPlay"));
    EXPECT_FALSE(app.IsShown("HowToPlay/Welcome"));
    EXPECT_EQ(HowTo().SlideNumber(), 0);
    app.Advance(0.12);  // the grid is built 0.1 s after the overlay became active
    ASSERT_EQ(HowTo().boardFields.size(), 49u);
    EXPECT_EQ(HowTo().SlideNumber(), 1);

    struct Step {
        int slide;
        double buttonsAfter;
        const char* marker;  // shown on this slide, or null
    };
    const Step steps[] = {{1, 2, nullptr},           {2, 1, nullptr},          {3, 1, nullptr},
                          {4, 1, "ErrorMarker"},     {5, 1, "ErrorMarker"},    {6, 1, "ErrorMarker"},
                          {7, 3, nullptr},           {8, 1, "ErrorFrame"},     {9, 1, nullptr}};
    for (const Step& step : steps) {
        SCOPED_TRACE("slide " + std::to_string(step.slide));
        ASSERT_EQ(HowTo().SlideNumber(), step.slide);
        EXPECT_FALSE(NextTakesTaps());
        const double waited = UntilButtons(app);
        EXPECT_NEAR(waited, step.buttonsAfter, 0.1);
        app.Advance(0.6);  // the last tiles have faded in
        EXPECT_EQ(HowTo().howToText->text, TextOf(HowToPlayController::SlideTextKey(step.slide)));
        EXPECT_EQ(app.Text("HowToPlay/Card/Progress"), std::to_string(step.slide) + " / 9");
        if (step.slide != 7 && step.slide != 9) {
            EXPECT_EQ(Board(), Expected(SlideTiles(step.slide)));
        }
        EXPECT_EQ(app.IsShown("ErrorMarker"), step.marker && std::string(step.marker) == "ErrorMarker");
        EXPECT_EQ(app.IsShown("ErrorFrame"), step.marker && std::string(step.marker) == "ErrorFrame");
        ASSERT_TRUE(app.Tap("HowToPlay/Card/NextButton"));
        // A second tap during the change skips nothing.
        ASSERT_TRUE(app.Tap("HowToPlay/Card/NextButton"));
        // The next slide begins 1 s (after slide 1) or 0.5 s after the tap.
        double changing = 0;
        while (HowTo().SlideNumber() == step.slide && changing < 2) {
            app.Frames(1);
            changing += 1.0 / 60;
        }
        if (step.slide < 9) {
            EXPECT_NEAR(changing, step.slide == 1 ? 1.0 : 0.5, 0.1);
            EXPECT_EQ(HowTo().SlideNumber(), step.slide + 1);
        }
    }
    // After slide 9 the plain mode closes the overlay.
    app.Advance(1);
    app.Use();
    EXPECT_FALSE(AppManager::instance->howToIsOpen);
    EXPECT_FALSE(app.IsShown("HowToPlay"));
}

TEST(HowToPlayTest, EverySlidesBoardIsSoundOrBrokenAsItsTextSays) {
    TestApp app;
    app.Frames(1);
    app.Use();
    // The 7 x 7 board laid into the game's 15 x 15 one, judged by the game's own board check.
    auto judge = [](const std::vector<std::string>& tiles) {
        std::vector<std::string> big;
        for (const std::string& t : tiles) {
            const int place = std::atoi(t.c_str());
            big.push_back(std::to_string((place / 7) * 15 + place % 7) + t.substr(t.find(',')));
        }
        core::BoardVerdict verdict;
        std::string error;
        EXPECT_TRUE(core::JudgeBoardTiles(big, verdict, &error)) << error;
        return verdict.isOk;
    };
    const bool sound[] = {true, true, true, false, false, false, true, false, true};
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(judge(SlideTiles(n)), sound[n - 1]) << "slide " << n;
    EXPECT_GE(HowTo().slide7tiles.size(), 6u);
    EXPECT_GE(HowTo().slide9tiles.size(), 4u);
    // Slide 7: the sixth tile may lie on field 33 or on field 18; the board is sound both ways.
    std::vector<std::string> moved = HowTo().slide7tiles;
    moved[5] = "18" + moved[5].substr(moved[5].find(','));
    EXPECT_TRUE(judge(moved));
    // Slide 9: the fourth tile is the joker on field 42; the green 11 in its place is sound too.
    EXPECT_EQ(HowTo().slide9tiles[3].substr(0, 5), "42,4,");
    std::vector<std::string> swapped = HowTo().slide9tiles;
    swapped[3] = HowTo().SwapTile();
    EXPECT_TRUE(judge(swapped));
}

// The numbers a text names are the numbers on its slide's board, in every language.
TEST(HowToPlayTest, TheTextsNameWhatTheBoardsShowInAllSixLanguages) {
    const char* source = std::getenv("QUIBBIX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    struct Case {
        const char* key;
        std::vector<std::string> named;  // as written in the text
        int slide;
        std::vector<std::string> onBoard;  // "colour,number" that must lie on the slide's board
    };
    const std::vector<Case> cases = {
        {"how_to_3", {"4, 5, 6"}, 2, {"0,4", "0,5", "0,6"}},
        {"how_to_5", {"7"}, 3, {"0,7", "1,7", "3,7"}},
        {"how_to_10", {"4, 5, 6", "7"}, 7, {"0,4", "0,5", "0,6", "0,7"}},
        {"how_to_11", {"2, 3, 4", "5"}, 8, {"3,2", "3,3", "3,4", "1,5"}},
        {"how_to_12", {"11, 10, 9, 8"}, 9, {"3,10", "3,9", "3,8", "4,0"}},
    };
    TestApp app;
    app.Frames(1);
    app.Use();
    for (const char* lang : {"en", "da", "nl", "se", "no", "de"}) {
        std::ifstream in(std::string(source) + "/client/text/lang/" + lang + ".json");
        const auto table = nlohmann::json::parse(in);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(lang) + " " + c.key);
            const std::string text = table.at(c.key).get<std::string>();
            for (const std::string& n : c.named) EXPECT_NE(text.find(n), std::string::npos) << text;
            std::set<std::string> board;
            for (const std::string& t : SlideTiles(c.slide)) {
                const std::size_t a = t.find(',');
                const std::size_t b = t.find(',', a + 1);
                const std::size_t e = t.find(',', b + 1);
                board.insert(t.substr(a + 1, e == std::string::npos ? std::string::npos : e - a - 1));
            }
            for (const std::string& tile : c.onBoard) EXPECT_TRUE(board.count(tile)) << tile;
        }
        for (int n = 1; n <= 9; ++n) EXPECT_TRUE(table.contains(HowToPlayController::SlideTextKey(n))) << lang;
    }
}

void GoToSlide(TestApp& app, int slide) {
    OpenOverlay(app, false);
    app.Advance(0.2);
    while (HowTo().SlideNumber() < slide) {
        UntilButtons(app);
        const int from = HowTo().SlideNumber();
        ASSERT_TRUE(app.Tap("HowToPlay/Card/NextButton"));
        // Returns in the frame the next slide begins.
        for (int frame = 0; frame < 120 && HowTo().SlideNumber() == from; ++frame) app.Frames(1);
    }
    ASSERT_EQ(HowTo().SlideNumber(), slide);
}

double Distance(ui::Vec2 a, ui::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(HowToPlayTest, SlideSevensTileGlidesBetweenFields18And33AfterTheLayOutsDelay) {
    TestApp app;
    GoToSlide(app, 7);
    // Nine tiles leave the running delay at 0.025 x 10 x 9 s: the flights start that late.
    EXPECT_NEAR(HowTo().TweenDelay(), 0.025 * 10 * 9, 1e-4);
    app.Advance(0.5);  // laid out
    ui::UIObject* glider = HowTo().placedTiles.at(5);
    ui::UIObject* f18 = HowTo().boardFields[18];
    ui::UIObject* f33 = HowTo().boardFields[33];
    EXPECT_LT(Distance(glider->WorldPosition(), f33->WorldPosition()), 1);
    app.Advance(1 + 2.25 - 0.1 - 0.5);  // the first flight has not begun
    EXPECT_LT(Distance(glider->WorldPosition(), f33->WorldPosition()), 1);
    app.Advance(0.6);
    EXPECT_LT(Distance(glider->WorldPosition(), f18->WorldPosition()), 1);
    app.Advance(2);  // the second flight, 2 s after the first step
    EXPECT_LT(Distance(glider->WorldPosition(), f33->WorldPosition()), 1);
    // The other eight stay on their fields.
    EXPECT_EQ(Board().size(), 8u);
}

TEST(HowToPlayTest, EveryJokerRoundStartsFromTheSlidesBoard) {
    TestApp app;
    GoToSlide(app, 9);
    app.Advance(0.6);
    const std::vector<std::string> slideBoard = Expected(HowTo().slide9tiles);
    EXPECT_EQ(Board(), slideBoard);
    auto tilesOn42 = [] {
        int count = 0;
        for (ui::UIObject* child : HowTo().boardFields[42]->Children())
            if (child->name() == "Tile") ++count;
        return count;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The green 11 takes the joker's field while the joker flies out.
        ASSERT_TRUE(app.WaitUntil([&] { return HowTo().TileOnField(42) == "42,3,11"; }, "the green 11 on 42", 3.5));
        app.Advance(1);
        EXPECT_EQ(tilesOn42(), 1);
        EXPECT_EQ(HowTo().flightLayer->childCount(), 1u);
        // The round ends on the slide's board: the joker back as the fourth tile, alone on 42.
        ASSERT_TRUE(app.WaitUntil([&] { return HowTo().TileOnField(42) == "42,4,0"; }, "the joker back on 42", 3));
        app.Advance(0.3);
        EXPECT_EQ(Board(), slideBoard);
        ASSERT_EQ(HowTo().placedTiles.size(), 4u);
        EXPECT_TRUE(HowTo().placedTiles[3]->GetComponent<DemoTile>()->isJoker);
        EXPECT_EQ(tilesOn42(), 1);
        EXPECT_EQ(HowTo().flightLayer->childCount(), 0u);
        // The flight delay stays the slide's: 0.025 x 5 x 4 s.
        EXPECT_NEAR(HowTo().TweenDelay(), 0.5, 1e-4);
    }
}

TEST(HowToPlayTest, TheWelcomeModeWaitsOnItsPanelAndComesBackToItAfterSlideNine) {
    TestApp app;
    OpenOverlay(app, true);
    app.Advance(1);
    EXPECT_TRUE(app.IsShown("HowToPlay/Welcome"));
    EXPECT_EQ(HowTo().SlideNumber(), 0);
    const std::string intro = HowTo().introTxt->text;
    EXPECT_NE(intro.find(TextOf("how_to_play")), std::string::npos) << intro;
    EXPECT_NE(intro.find(TextOf("find_me_game")), std::string::npos) << intro;
    EXPECT_EQ(intro.find("§_"), std::string::npos) << intro;
    ASSERT_TRUE(app.Tap("HowToPlay/Welcome/LearnButton"));
    EXPECT_EQ(HowTo().SlideNumber(), 1);
    ASSERT_TRUE(app.WaitForHidden("HowToPlay/Welcome", 1));
    while (HowTo().SlideNumber() != 10) {
        ASSERT_LT(HowTo().SlideNumber(), 10);
        UntilButtons(app);
        ASSERT_TRUE(app.Tap("HowToPlay/Card/NextButton"));
        app.Advance(1.1);
    }
    EXPECT_TRUE(app.IsShown("HowToPlay/Welcome"));
    app.Use();
    EXPECT_TRUE(AppManager::instance->howToIsOpen);
    // Learning again starts over on slide 1 with slide 1's board only.
    ASSERT_TRUE(app.Tap("HowToPlay/Welcome/LearnButton"));
    app.Advance(1.2);
    EXPECT_EQ(Board(), Expected(HowTo().slide1tiles));
}

TEST(HowToPlayTest, FindingAGameSendsOneRandomGameRequestAndClosesForGood) {
    TestApp app;
    app.Frames(1);
    app.Use();
    PlayerData me;
    me.userId = "p1";
    DataManager::instance->thisUser = me;
    OpenOverlay(app, true);
    app.Advance(0.5);
    app.fake().ClearCalls();
    ASSERT_TRUE(app.Tap("HowToPlay/Welcome/FindGameButton"));
    // A second tap while the close is pending neither asks again nor opens the overlay again.
    ASSERT_TRUE(app.Tap("HowToPlay/Welcome/FindGameButton"));
    app.Advance(2);
    const auto calls = app.fake().CallsOf("RunScript");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(0), "read/getRandomGame");
    EXPECT_EQ(nlohmann::json::parse(calls[0].args.at(1)), nlohmann::json({{"playerId", "p1"}}));
    app.Use();
    EXPECT_FALSE(AppManager::instance->howToIsOpen);
    EXPECT_FALSE(app.IsShown("HowToPlay"));
    EXPECT_FALSE(HowTo().isWelcome);
}

TEST(HowToPlayTest, ClosingTwiceDuringAPendingCloseLeavesTheOverlayClosed) {
    TestApp app;
    GoToSlide(app, 2);
    UntilButtons(app);
    ASSERT_TRUE(app.Tap("HowToPlay/Card/CloseButton"));
    app.Use();
    HowTo().CloseHowTo();
    AppManager::instance->CloseHowTo(0.1f);
    app.Advance(2);
    EXPECT_FALSE(AppManager::instance->howToIsOpen);
    EXPECT_FALSE(app.IsShown("HowToPlay"));
}

TEST(HowToPlayTest, LeavingInTheMiddleAndComingBackStartsCleanOnSlideOne) {
    TestApp app;
    GoToSlide(app, 9);
    app.Advance(1.3);  // mid-exchange: two tiles on field 42, one in flight
    ASSERT_TRUE(app.Tap("HowToPlay/Card/CloseButton"));
    app.Advance(2);
    app.Use();
    ASSERT_FALSE(AppManager::instance->howToIsOpen);
    AppManager::instance->ShowHowTo(0);
    app.Advance(0.2);
    EXPECT_EQ(HowTo().SlideNumber(), 1);
    app.Advance(1.5);
    EXPECT_EQ(Board(), Expected(HowTo().slide1tiles));
    EXPECT_EQ(HowTo().flightLayer->childCount(), 0u);
    // No loop of the old slide runs on: the board stays slide 1's.
    app.Advance(4);
    EXPECT_EQ(Board(), Expected(HowTo().slide1tiles));
    EXPECT_FALSE(app.IsShown("ErrorMarker"));
}

}  // namespace
