// A games-list item: its status line for every status and last move, its colours and buttons,
// and the delete-game popup.

#include "client/lobby/GameMenuComponent.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/ShellFixture.h"

#include <string>
#include <vector>

namespace {

// Checks how one row of the games list turns a GameSmall into a status line, a colour, a flag and
// buttons. The fixture makes the player "me" and replaces the shared LanguageManager::TEXT before
// each test, so the expected texts rest on this table and not on a real language. Game builds the
// match; a test either passes it straight to SubtitleText or stores it in thisGame before calling
// InitializeGame or DeleteGame.
class GameMenuComponentTest : public ShellFixture {
protected:
    GameMenuComponentTest() {
        PlayerData me;
        me.userId = "me";
        data.thisUser = me;
        text::TextMap map{{"cancel", "Cancel"},
                          {"delete_this_game", "Delete this game"},
                          {"delete_all_games", "Delete all finished games"},
                          {"opponent_has_retired_this_game", "retired §_OPPNAME_§"}};
        for (const char* key : {"time_ran_out", "start_playing"}) map[key] = key;
        // Each text begins with its own key, so an expected line such as "passed Bea" shows both
        // which key was picked and that the name was filled in.
        for (const char* key : {"made_a_move", "passed", "swapped", "waiting_for_move"})
            map[key] = std::string(key) + " §_USERNAME_§";
        for (const char* key : {"time_ran_out_lost", "you_retired_and_lost", "you_won_points", "you_lost_points"})
            map[key] = std::string(key) + " §_POINTS_§";
        LanguageManager::TEXT = TextTable(std::move(map));
    }
};

// The opponent's name and the points are fixed, so the expected lines can spell out Bea and 1234;
// the arguments are what picks the line.
GameSmall Game(std::string status, std::string next, std::string lastMove, bool won = false) {
    GameSmall g;
    g.challengeId = "c1";
    g.status = status;
    g.nextPlayer = next;
    g.lastMove = lastMove;
    g.oppName = "Bea";
    g.won = won;
    g.points = 1234;
    return g;
}

TEST_F(GameMenuComponentTest, StatusLineFollowsTheFirstMatchingRow) {
    struct Case {
        GameSmall game;
        std::string line;
    };
    // The status outranks the last move: retiredWon with move 4 reads as a retirement, while
    // forfeited with the same move 4 gets the move's text and reads as swapped. The two closed
    // rows differ in nothing but won, which alone picks between points won and points lost.
    const std::vector<Case> cases = {
        {Game("ranOut", "me", "1", true), "time_ran_out"},
        {Game("ranOut", "opp", "1", false), "time_ran_out_lost 1234"},
        {Game("open", "me", "0"), "start_playing"},
        {Game("running", "me", "1"), "made_a_move Bea"},
        {Game("running", "me", "2"), "passed Bea"},
        {Game("running", "me", "3"), "swapped Bea"},
        {Game("forfeited", "me", "4"), "swapped Bea"},
        {Game("running", "opp", "1"), "waiting_for_move Bea"},
        {Game("retiredWon", "me", "4"), "retired Bea"},
        {Game("retiredLost", "opp", "4"), "you_retired_and_lost 1234"},
        {Game("closed", "me", "1", true), "you_won_points 1234"},
        {Game("closed", "me", "1", false), "you_lost_points 1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.game.status + " " + *c.game.lastMove);
        EXPECT_EQ(GameMenuComponent::SubtitleText(c.game, "me"), c.line);
    }
}

TEST_F(GameMenuComponentTest, ItemShowsItsGroupColourAndButtons) {
    ui::UIObject* item = managers->AddChild("Item");
    auto* menu = item->AddComponent<GameMenuComponent>();
    menu->backgroundColor = item->AddComponent<ui::Image>();
    menu->deleteButton = item->AddChild("Delete");
    menu->flagObject = item->AddChild("Flag");
    menu->timeLeftObject = item->AddChild("TimeLeft");
    menu->league = item->AddChild("League");
    menu->gameStatus = item->AddChild("Status")->AddComponent<ui::Label>();
    struct Case {
        GameSmall game;
        ui::Color colour;
        bool deleteShown;
    };
    // One item serves all the cases, so InitializeGame has to set each part both ways: forfeited
    // comes after closed and must hide the delete button again and bring the flag back.
    for (const Case& c : {Case{Game("running", "me", "1"), style.green, false},
                          Case{Game("running", "opp", "1"), style.yellow, false},
                          Case{Game("closed", "me", "1"), style.red, true},
                          Case{Game("forfeited", "me", "4"), style.green, false}}) {
        SCOPED_TRACE(*c.game.status);
        menu->thisGame = c.game;
        menu->InitializeGame();
        EXPECT_EQ(menu->backgroundColor->color, c.colour);
        EXPECT_EQ(menu->deleteButton->activeSelf(), c.deleteShown);
        EXPECT_EQ(menu->flagObject->activeSelf(), !c.deleteShown);
        EXPECT_FALSE(menu->league->activeSelf());
        EXPECT_EQ(menu->gameStatus->text, "Game Status: <b>" + *c.game.status + "</b>");
    }
}

TEST_F(GameMenuComponentTest, ItemShowsTheOpponentsFlagAndInitial) {
    ui::UIObject* item = managers->AddChild("Item");
    auto* menu = item->AddComponent<GameMenuComponent>();
    menu->flagObject = item->AddChild("Flag");
    menu->flag = menu->flagObject->AddComponent<ui::Image>();
    menu->initial = item->AddChild("Initial")->AddComponent<ui::Label>();
    struct Case {
        std::string status, country, name;
        std::string sprite, initial;
        bool flagShown;
    };
    // The order counts, as the item is reused: the empty country follows dk and must clear the
    // sprite left behind, and the empty name follows åse and must clear its initial. The å takes
    // two bytes in UTF-8, so cutting the name after one char would break the letter.
    const Case cases[] = {
        {"running", "dk", "Bea", "Flags/DK", "B", true},
        {"running", "", "Bea", "", "B", false},          // no country: no picture to show
        {"running", "se", "åse", "Flags/SE", "Å", true},  // a whole letter, upper-cased
        {"running", "de", "", "Flags/DE", "", true},
        {"closed", "dk", "Bea", "Flags/DK", "B", false},  // finished rows show no flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status + " " + c.country + " " + c.name);
        menu->thisGame = Game(c.status, "me", "1");
        menu->thisGame.oppCountry = c.country;
        menu->thisGame.oppName = c.name;
        menu->InitializeGame();
        EXPECT_EQ(menu->flag->sprite, c.sprite);
        EXPECT_EQ(menu->flagObject->activeSelf(), c.flagShown);
        EXPECT_EQ(menu->initial->text, c.initial);
    }
}

TEST_F(GameMenuComponentTest, DeleteAsksWhichGamesToDelete) {
    auto* menu = managers->AddChild("Item")->AddComponent<GameMenuComponent>();
    menu->thisGame = Game("closed", "me", "1");
    menu->DeleteGame();
    Run(0.5);
    // ASSERT ends the test when no popup is shown, before the lines below would follow a null
    // pointer.
    ASSERT_NE(ShownPop(), nullptr);
    EXPECT_EQ(ShownPop()->id, "DeleteGame");
    // Vectors compare element by element, so the order of the buttons is checked too, with Cancel
    // last.
    EXPECT_EQ(ShownPop()->buttons, (std::vector<std::string>{"Delete this game", "Delete all finished games", "Cancel"}));
}

}  // namespace
