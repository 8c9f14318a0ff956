// Every popup button's action, found by its label: the scripts it calls, the popups it opens,
// the forfeit's record and rank points, and the precedence of "ok" over "back".

#include "client/game/GameManager.h"
#include "client/shell/PopupActionManager.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/ShellFixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Calls ButtonAction directly with a button label and a popup record, so no popup has to be on
// screen, and then checks what came of it: the script arguments kept by the fake backend, the
// popup shown or the active view. The constructor gives each key the text "L:" plus the key, so a
// label stands for one key whatever the real language files say. It also fills the player,
// invitation and game state from which the script arguments are built. Tests may replace that text
// table or the rank points, but must do so before the press that reads them.
class PopupActionTest : public ShellFixture {
protected:
    PopupActionTest() {
        text::TextMap map;
        for (const char* key : {"try_again", "logout", "delete_game", "delete_this_game", "delete_all_games",
                                "challenge_player", "challenge_friend", "yes_forfeit", "delete_user", "ok", "accept",
                                "reject", "rematch", "add_friend", "remove_friend", "forfeit", "start_league",
                                "reset_game", "back", "cancel", "sure_forfeit"})
            map[key] = std::string("L:") + key;
        // This entry keeps a placeholder instead of its key, because the forfeit test checks that
        // the points lost are put into it: "You lost 50 points".
        map["lost_forfeit_short"] = "You lost §_POINTS_§ points";
        LanguageManager::TEXT = TextTable(std::move(map));
        PlayerData me;
        me.userId = "me";
        me.division = 3;
        data.thisUser = me;
        InvitesData invite;
        invite.ownerId = "inviter";
        invite.matchId = "m-9";
        data.currInvite = invite;
        // The ids differ from each other and from the invitation's, so an expected argument shows
        // which field it came from: "opp-7" for a rematch, "owner-1" and "g-1" for the forfeited
        // game, "inviter" and "m-9" for an invitation.
        games.thisGame.oppId = "opp-7";
        games.thisGame.challengeId = "g-1";
        games.thisGameSmall.ownerId = "owner-1";
    }
    // The popup id matters as well as the label: "accept" answers an invitation on the popup
    // "invitation" but calls nothing on "other". Tests that expect a popup to open run a further
    // 0.6 s after this.
    void Press(const std::string& key, const std::string& id = "any", std::vector<PopupValue> dataArray = {}) {
        PopupData pop;
        pop.id = id;
        pop.dataArray = std::move(dataArray);
        actions.ButtonAction("L:" + key, pop);
        Run(0.1);
    }

    GameManager games;
};

TEST_F(PopupActionTest, EachLabelCallsItsScript) {
    struct Case {
        const char* key;
        const char* id;
        std::vector<PopupValue> dataArray;
        const char* script;
        const char* args;  // "" when the script must not be called
    };
    // The opponent or friend id comes from the popup's dataArray, except for "rematch", whose
    // array is empty and which takes the open game's oppId. "start_league" sends the player's
    // division, 3, as the league.
    const std::vector<Case> cases = {
        {"challenge_player", "challengPlayer", {std::string("opp-1")}, "create/inviteMatch",
         R"({"playerId":"me","oppId":"opp-1","pushMessage":"You have been invited by"})"},
        {"challenge_friend", "challengFriend", {std::string("opp-2")}, "create/inviteMatch",
         R"({"playerId":"me","oppId":"opp-2","pushMessage":"You have been invited by"})"},
        {"rematch", "WonPop", {}, "create/inviteMatch",
         R"({"playerId":"me","oppId":"opp-7","pushMessage":"You have been invited by"})"},
        {"accept", "invitation", {}, "update/acceptInvite", R"({"ownerId":"inviter","matchId":"m-9"})"},
        {"accept", "other", {}, "update/acceptInvite", ""},
        {"reject", "invitation", {}, "update/rejectInvite", R"({"ownerId":"inviter","matchId":"m-9"})"},
        {"add_friend", "challengPlayer", {std::string("f-1")}, "create/addFriend", R"({"friendId":"f-1"})"},
        {"remove_friend", "challengFriend", {std::string("f-2")}, "delete/removeFriend", R"({"friendId":"f-2"})"},
        {"start_league", "LeagueMatchup", {}, "read/getLeagueGame", R"({"playerId":"me","league":3})"},
        {"cancel", "any", {}, "create/inviteMatch", ""},
        {"try_again", "jokerrule", {}, "create/inviteMatch", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " on " + c.id);
        // Without this, the "accept" on "other" row would still find the call made by the row
        // before it.
        fake->ClearCalls();
        Press(c.key, c.id, c.dataArray);
        EXPECT_EQ(ScriptArgs(c.script), c.args);
    }
}

TEST_F(PopupActionTest, ForfeitAsksFirstThenSendsTheForfeitedRecordAndTakesFiftyPoints) {
    Press("forfeit");
    Run(0.6);
    ASSERT_TRUE(PopShown("forfeit"));
    EXPECT_EQ(ShownPop()->buttons, (std::vector<std::string>{"L:cancel", "L:yes_forfeit"}));

    // Each entry loses 50 after its text is read as a number: "1.234" has a thousands dot, so 1234
    // becomes 1184 and is written back without one. "---" counts as 0 and becomes -50.
    data.rankPoints = {"1.234", "---", "12", "-40"};
    Press("yes_forfeit", "forfeit");
    EXPECT_EQ(data.rankPoints, (std::vector<std::string>{"1184", "-50", "-38", "-90"}));
    // Each argument is itself JSON text inside the outer object, so plain strings keep their own
    // quotes and gameData has to be parsed a second time.
    const auto args = nlohmann::json::parse(ScriptArgs("update/takeTurn"));
    EXPECT_EQ(args["playerId"], "\"me\"");
    EXPECT_EQ(args["ownerId"], "\"owner-1\"");
    EXPECT_EQ(args["matchId"], "\"g-1\"");
    const auto game = nlohmann::json::parse(args["gameData"].get<std::string>());
    EXPECT_EQ(game["status"], "forfeited");
    EXPECT_EQ(game["playerTileSum"], "50");
    EXPECT_EQ(game["oppTileSum"], "0");
    EXPECT_EQ(game["lastMove"], "4");
    EXPECT_EQ(game["whosTurn"], "opp-7");
    Run(0.6);
    ASSERT_TRUE(PopShown("forfeit_ok"));
    EXPECT_EQ(ShownPop()->content, "You lost 50 points");
}

TEST_F(PopupActionTest, OkLeavesTheViewOnlyAfterAForfeitAndWinsOverASharedBackLabel) {
    AddView("First");
    AddView("Second");
    Run(0.1);
    ViewsManager::instance->OpenView("First");
    Run(0.5);
    ViewsManager::instance->OpenView("Second");
    Run(0.5);
    Press("ok", "swapError");
    Run(0.5);
    EXPECT_EQ(ViewsManager::instance->activeView->name(), "Second");

    // With one text for both keys the label alone cannot tell them apart, so the order in which
    // the keys are tried decides.
    text::TextMap shared{{"ok", "Same"}, {"back", "Same"}};
    LanguageManager::TEXT = TextTable(std::move(shared));
    PopupData pop;
    pop.id = "gameError";
    actions.ButtonAction("Same", pop);  // the "ok" row decides: no going back
    Run(0.5);
    EXPECT_EQ(ViewsManager::instance->activeView->name(), "Second");

    // Going back here would fit either key; it is the "gameError" press above, which stays on
    // "Second", that shows "ok" being tried first.
    pop.id = "forfeit_ok";
    actions.ButtonAction("Same", pop);
    Run(0.5);
    EXPECT_EQ(ViewsManager::instance->activeView->name(), "First");
}

}  // namespace
