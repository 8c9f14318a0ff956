// The achievement checks of the lobby: the received achievements walked in list order (icons
// painted in the highest tier, congratulations only after a game and only for a tier just
// reached) and the last leaderboard places (winner and top-100 awards, longer periods first
// awarded block shorter ones, each award congratulated once).

#include "client/lobby/MainViewController.h"
#include "client/backend/ResponseData.h"
#include "client/shell/PopupManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/ShellFixture.h"

#include <nlohmann/json.hpp>

#include <any>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// The icons' groups in MainViewController::IconOf order.
enum Group { kConsecutive = 0, kWon = 1, kTop100 = 2, kWinner = 3 };

struct Shown {
    std::string id;       // the popup's group
    std::string content;  // the content key (the fixture's table has none of them: they show as keys)
    std::string name;     // dataArray[0]
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << s.id << "/" << s.content << "/" << s.name; }

class AchievementChecksTest : public ShellFixture {
protected:
    AchievementChecksTest() {
        PlayerData me;
        me.userId = "me-id";
        data.thisUser = me;
        for (int i = 0; i < 4; ++i) {
            ui::UIObject* icon = managers->AddChild("Icon" + std::to_string(i));
            icon->AddChild("Glyph");
            icons[i] = icon->AddComponent<ui::Image>();
        }
        lobby.consecutiveIcon = icons[kConsecutive];
        lobby.playedIcon = icons[kWon];
        lobby.rowIcon = icons[kTop100];
        lobby.winsIcon = icons[kWinner];
    }

    void Receive(const std::vector<std::string>& awarded) {
        data.recievedAchievements.clear();
        for (const auto& id : awarded) data.recievedAchievements.push_back({id, "AWARDED"});
    }
    void LastPlaces(std::array<int, 4> places) {
        data.allLastBoards.clear();
        for (int p : places) data.allLastBoards.push_back({p, 10});
    }
    // Every popup that opens, in order, each closed in turn.
    std::vector<Shown> Popups() {
        std::vector<Shown> shown;
        for (int i = 0; i < 6; ++i) {
            Run(2);
            const PopupData* pop = ShownPop();
            if (!pop) continue;
            shown.push_back({pop->id, pop->content, pop->DataText(0)});
            EXPECT_EQ(pop->type, PopupTypes::ACHIEVEMENT);
            PopupManager::instance->ClosePop();
        }
        return shown;
    }
    std::vector<std::string> Awards() const {
        std::vector<std::string> names;
        for (const auto& call : fake->CallsOf("RunScript"))
            if (call.args.at(0) == "create/awardAchivement")
                names.push_back(nlohmann::json::parse(call.args.at(1)).at("achievement"));
        return names;
    }
    bool Awarded(const std::string& name) { return data.achievements[name] == "AWARDED"; }

    MainViewController& lobby = *managers->AddComponent<MainViewController>();
    std::array<ui::Image*, 4> icons{};
};

struct ReceivedCase {
    const char* name;
    std::vector<std::string> received;
    bool fromBoardView;
    std::vector<std::string> alreadyAwarded;
    std::vector<Shown> popups;
    std::vector<std::string> awardedAfter, notAwardedAfter;
    std::array<int, 4> iconTiers;  // by group: 0 dimmed, 1 bronze, 2 silver, 3 gold
};

TEST_F(AchievementChecksTest, ReceivedAchievementsPaintTheHighestTierAndCongratulateOnlyANewOne) {
    const std::vector<ReceivedCase> cases = {
        {"a higher tier first keeps the lower one unawarded, silently at start",
         {"won100", "won50"}, false, {}, {}, {"won100"}, {"won50"}, {0, 2, 0, 0}},
        {"after a game only the tier just reached is congratulated",
         {"won50", "won100", "won500"}, true, {"won50", "won100"},
         {{"won", "won_gold", "won500"}}, {"won500"}, {}, {0, 3, 0, 0}},
        {"silver without bronze awarded here is not congratulated",
         {"row5"}, true, {}, {}, {"row5"}, {"row3"}, {2, 0, 0, 0}},
        {"a first bronze after a game",
         {"row3"}, true, {}, {{"consecutive", "wins_bronze", "row3"}}, {"row3"}, {}, {1, 0, 0, 0}},
        {"an achievement already congratulated in this run is not again",
         {"row3"}, true, {"row3"}, {}, {"row3"}, {}, {1, 0, 0, 0}},
        {"leaderboard awards are only painted, gold wins whatever the order",
         {"winneryear", "top100week", "winnerweek", "not-an-achievement"}, true, {}, {}, {}, {"winnerweek"}, {0, 0, 1, 3}},
        {"an entry not awarded counts for nothing",
         {}, true, {}, {}, {}, {"won50"}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& [key, state] : data.achievements) state = "NOT_AWARDED";
        for (const auto& name : c.alreadyAwarded) data.achievements[name] = "AWARDED";
        Receive(c.received);
        data.recievedAchievements.push_back({"won50", "NOT_AWARDED"});
        lobby.fromBoardView = c.fromBoardView;
        lobby.CheckAchievements();
        EXPECT_EQ(Popups(), c.popups);
        for (const auto& name : c.awardedAfter) EXPECT_TRUE(Awarded(name)) << name;
        for (const auto& name : c.notAwardedAfter) EXPECT_FALSE(Awarded(name)) << name;
        for (int g = 0; g < 4; ++g) EXPECT_EQ(lobby.iconTier[g], c.iconTiers[g]) << "group " << g;
        EXPECT_TRUE(Awards().empty());
    }
}

TEST_F(AchievementChecksTest, IconsTakeTheTierColours) {
    Receive({"row3", "won100", "winneryear"});
    lobby.CheckAchievements();
    EXPECT_EQ(icons[kConsecutive]->color, style.red);
    EXPECT_EQ(icons[kWon]->color, style.white);
    EXPECT_EQ(icons[kWinner]->color, style.yellow);
    EXPECT_NE(icons[kTop100]->color, style.red);  // dimmed
}

struct PlaceCase {
    const char* name;
    std::array<int, 4> places;  // day, week, month, year
    std::vector<std::string> alreadyAwarded;
    std::vector<std::string> listedByService;
    std::vector<Shown> popups;
    std::vector<std::string> awards;
};

TEST_F(AchievementChecksTest, LastPlacesAwardWinnerAndTop100Once) {
    const std::vector<PlaceCase> cases = {
        {"week winner and month top 100 give two popups and two awards",
         {0, 1, 57, 0}, {}, {},
         {{"winner", "top_bronze", "winnerweek"}, {"top100", "t100_silver", "top100month"}},
         {"winnerweek", "top100month"}},
        {"a month winner after a year winner gets nothing", {0, 0, 1, 0}, {"winneryear"}, {}, {}, {}},
        {"a first place never counts for the top 100", {0, 1, 0, 0}, {"winnerweek"}, {}, {}, {}},
        {"places 0 and 101 give nothing", {1, 0, 101, 0}, {}, {}, {}, {}},
        {"place 100 is still the top 100", {0, 100, 0, 0}, {}, {}, {{"top100", "t100_bronze", "top100week"}}, {"top100week"}},
        {"a year place", {0, 0, 0, 2}, {}, {}, {{"top100", "t100_gold", "top100year"}}, {"top100year"}},
        {"the day never awards", {1, 0, 0, 0}, {}, {}, {}, {}},
        // What the service already lists counts as awarded: no popup and no call after a restart.
        {"an award the service lists is not given again", {0, 1, 0, 0}, {}, {"winnerweek"}, {}, {}},
        {"a longer period the service lists blocks a shorter one", {0, 30, 0, 0}, {}, {"top100year"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake->ClearCalls();
        for (auto& [key, state] : data.achievements) state = "NOT_AWARDED";
        for (const auto& name : c.alreadyAwarded) data.achievements[name] = "AWARDED";
        Receive(c.listedByService);
        LastPlaces(c.places);
        lobby.CheckLeaderboardAchievements();
        EXPECT_EQ(Popups(), c.popups);
        Run(0.1);
        EXPECT_EQ(Awards(), c.awards);
        for (const auto& name : c.awards) EXPECT_TRUE(Awarded(name)) << name;
    }
}

// The initial data runs the leaderboard check and then the walk of the received list; a games
// list runs only the walk. An award of this run keeps its colour through the walk.
TEST_F(AchievementChecksTest, TheInitialDataRunsBothChecksAGamesListOnlyTheWalk) {
    Receive({"winnerweek"});
    LastPlaces({0, 0, 1, 0});
    ResponseData gamesList;
    gamesList.dataArray = {std::any(), std::any(true), std::any(false)};
    lobby.OnInitialDataResponse(gamesList);
    Run(0.1);
    EXPECT_TRUE(Awards().empty());
    EXPECT_EQ(lobby.iconTier[kWinner], 1);
    ResponseData initial;
    initial.dataArray = {std::any(), std::any(false), std::any(true)};
    lobby.OnInitialDataResponse(initial);
    EXPECT_EQ(Popups(), (std::vector<Shown>{{"winner", "top_silver", "winnermonth"}}));
    EXPECT_EQ(Awards(), (std::vector<std::string>{"winnermonth"}));
    EXPECT_EQ(lobby.iconTier[kWinner], 2);
    // The next initial data of the run (the service does not list the month yet) repeats nothing.
    fake->ClearCalls();
    lobby.OnInitialDataResponse(initial);
    EXPECT_TRUE(Popups().empty());
    EXPECT_TRUE(Awards().empty());
}

}  // namespace
