/*
 * Drives the popup manager through the shell fixture and checks which popup is up, its texts and
 * buttons, the dimmer behind it and the queue of waiting popups. A test builds a PopupData with
 * Pop, hands it to OpenPop and lets time pass with Run before it looks, because opening waits for
 * the popup's delay. After ClosePop the next popup needs at least half a second, so tests that
 * open several in a row run about a second in between. The last tests follow a tap on a popup
 * button through to the view or backend call it causes.
 */
#include "../support/ShellFixture.h"

#include "client/shell/BasicPopComponent.h"
#include "client/shell/PopupManager.h"
#include "client/shell/ViewsManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

#include <gtest/gtest.h>

namespace {

using Labels = std::vector<std::string>;

class PopupManagerTest : public ShellFixture {
protected:
    // GoogleTest builds a new fixture for each test, so each body starts with a shell that has
    // already run for 0.1 s.
    PopupManagerTest() { Run(0.1); }

    PopupManager& popups() { return *screens.popups; }
    // Pop leaves the type at its default, and popups of that default kind appear in basicPop, so
    // most tests read their texts and rows here.
    BasicPopComponent& basic() { return *popups().basicPop->GetComponent<BasicPopComponent>(); }
    bool Dimmed() { return popups().popupDimmer->activeSelf(); }

    // Both texts are derived from the id: "One" gives "Title One" and "Body One". Type, sysadmin
    // flag and dataArray keep their defaults; a test that needs others sets them before OpenPop.
    static PopupData Pop(const std::string& id, Labels buttons, float delay = 0) {
        PopupData data;
        data.id = id;
        data.headLine = "Title " + id;
        data.content = "Body " + id;
        data.buttons = std::move(buttons);
        data.delay = delay;
        return data;
    }
};

TEST_F(PopupManagerTest, APopupShowsAfterItsDelayWithItsTextsOverTheDimmer) {
    popups().OpenPop(Pop("One", {"OK"}, 0.5f));
    Run(0.4);
    EXPECT_EQ(ShownPop(), nullptr);
    EXPECT_FALSE(Dimmed());
    // 0.4 + 0.2 = 0.6 s, past the delay of 0.5 s.
    Run(0.2);
    ASSERT_TRUE(PopShown("One"));
    EXPECT_TRUE(Dimmed());
    EXPECT_EQ(basic().headLineTxt->text, "Title One");
    EXPECT_EQ(basic().contentTxt->text, "Body One");
    EXPECT_EQ(basic().button1SuccessTxt->text, "OK");
}

TEST_F(PopupManagerTest, TheNumberOfLabelsPicksTheButtonRow) {
    struct Case {
        Labels labels;
        bool sysAdmin;
        int row;  // 0: none
    };
    // The sysadmin flag matters only with three labels, where it moves the popup from row 3 to row
    // 4; with two labels the row stays 2. No labels, or more than three, leave all the rows off.
    const Case cases[] = {
        {{"OK"}, false, 1},
        {{"Yes", "Cancel"}, false, 2},
        {{"A", "B", "C"}, false, 3},
        {{"A", "B", "C"}, true, 4},
        {{"A", "B"}, true, 2},
        {{}, false, 0},
        {{"A", "B", "C", "D"}, false, 0},
    };
    for (const Case& c : cases) {
        PopupData data = Pop("Rows", c.labels);
        data.isSysAdmin = c.sysAdmin;
        popups().OpenPop(data);
        Run(0.1);
        ui::UIObject* rows[] = {basic().buttons1, basic().buttons2, basic().buttons3, basic().buttons4};
        // Row r sits at index r - 1. A case with row 0 matches no r, so all four rows must be
        // inactive.
        for (int r = 1; r <= 4; ++r) {
            EXPECT_EQ(rows[r - 1]->activeSelf(), r == c.row) << c.labels.size() << " labels, row " << r;
        }
        popups().ClosePop();
        // Longer than the half second that follows a close; otherwise the next case would still be
        // queued when its rows are checked after 0.1 s.
        Run(1.0);
    }
    // Only the fourth case fills row 4, so its labels must still be there after the three cases
    // that follow it.
    EXPECT_EQ(basic().buttons4SuccessTxt->text, "A");
    EXPECT_EQ(basic().buttons4IntimidiateTxt->text, "B");
    EXPECT_EQ(basic().buttons4CancelTxt->text, "C");
}

TEST_F(PopupManagerTest, ASecondPopupWaitsAndFollowsHalfASecondAfterTheFirstClosesPlusItsDelay) {
    popups().OpenPop(Pop("First", {"OK"}));
    popups().OpenPop(Pop("Second", {"OK"}, 0.3f));
    Run(0.5);
    EXPECT_TRUE(PopShown("First"));
    // The second popup's 0.3 s have already passed here, yet it still waits: its delay counts only
    // once the first popup has closed.
    EXPECT_EQ(popups().waitingPops.size(), 1u);
    popups().ClosePop();
    Run(0.1);
    EXPECT_TRUE(Dimmed()) << "the dimmer stays on while a popup waits";
    EXPECT_EQ(ShownPop(), nullptr);
    Run(0.6);  // 0.7 s after closing: not yet (0.5 + 0.3)
    EXPECT_EQ(ShownPop(), nullptr);
    // 0.1 + 0.6 + 0.2 = 0.9 s after closing, past the 0.8 s that the gap and the delay add up to.
    Run(0.2);
    EXPECT_TRUE(PopShown("Second"));
    Run(0.5);
    EXPECT_TRUE(popups().waitingPops.empty());
    popups().ClosePop();
    Run(1.0);
    // This time nothing waits, so the close also takes the dimmer away.
    EXPECT_FALSE(Dimmed());
    EXPECT_FALSE(popups().basicPop->activeSelf());
}

TEST_F(PopupManagerTest, QueuedPopupsFollowInTheOrderTheyArrived) {
    // All three are opened with no time between them, so A is shown while B and C queue.
    for (const char* id : {"A", "B", "C"}) popups().OpenPop(Pop(id, {"OK"}));
    Labels seen;
    for (int i = 0; i < 3; ++i) {
        Run(1.0);
        // Stops the test here, since the next line dereferences the shown popup.
        ASSERT_NE(ShownPop(), nullptr);
        seen.push_back(ShownPop()->id);
        popups().ClosePop();
    }
    EXPECT_EQ(seen, (Labels{"A", "B", "C"}));
}

TEST_F(PopupManagerTest, AKindOutsideTheTableShowsNothingAndLeavesNoDimmer) {
    PopupData data = Pop("Odd", {"OK"});
    // The kinds run from 0 to 12, as the next test walks them, so 13 is the first value past the
    // end.
    data.type = static_cast<PopupTypes>(13);
    popups().OpenPop(data);
    Run(0.5);
    EXPECT_EQ(ShownPop(), nullptr);
    EXPECT_FALSE(Dimmed());
}

TEST_F(PopupManagerTest, EveryKindHasItsOwnPopupObject) {
    for (int kind = 0; kind <= 12; ++kind) {
        PopupData data = Pop("Kind" + std::to_string(kind), {"OK"});
        data.type = static_cast<PopupTypes>(kind);
        popups().OpenPop(data);
        Run(0.2);
        ASSERT_NE(ShownPop(), nullptr) << kind;
        // The open popup must be the very object that the manager's lookup gives for this kind.
        EXPECT_EQ(popups().currentPop, popups().PopObject(data.type));
        popups().ClosePop();
        Run(1.0);
    }
}

TEST_F(PopupManagerTest, ClosePopWithoutAnOpenPopupIsHarmless) {
    popups().ClosePop();
    // Gives a close sequence time to play out, so that a late effect on the dimmer would be seen.
    Run(1.0);
    EXPECT_EQ(ShownPop(), nullptr);
    EXPECT_FALSE(Dimmed());
}

TEST_F(PopupManagerTest, AchievementPopupsShowOneIconColouredByTier) {
    struct Case {
        const char* id;
        const char* name;
        ui::Color color;
    };
    const Case cases[] = {
        {"won", "won50", style.red},
        {"consecutive", "row5", style.white},
        {"top100", "top100year", style.yellow},
        {"winner", "winnermonth", style.white},
    };
    for (const Case& c : cases) {
        PopupData data = Pop(c.id, {"OK"});
        data.type = PopupTypes::ACHIEVEMENT;
        // The achievement name travels as the first dataArray entry, while the popup id carries
        // its group, such as "won" for "won50".
        data.dataArray = {std::string(c.name)};
        popups().OpenPop(data);
        Run(0.2);
        auto& achievement = *popups().achievementPop->GetComponent<BasicPopComponent>();
        // The order has no meaning: the loop counts the active icons and compares the colour of
        // those it finds.
        ui::UIObject* icons[] = {achievement.wonIcon, achievement.consecutiveIcon, achievement.topIcon, achievement.winIcon};
        int shown = 0;
        for (auto* icon : icons) {
            if (!icon->activeSelf()) continue;
            ++shown;
            const ui::Color got = icon->GetComponent<ui::Image>()->color;
            EXPECT_FLOAT_EQ(got.r, c.color.r) << c.name;
            EXPECT_FLOAT_EQ(got.g, c.color.g) << c.name;
            EXPECT_FLOAT_EQ(got.b, c.color.b) << c.name;
        }
        EXPECT_EQ(shown, 1) << c.id;
        popups().ClosePop();
        Run(1.0);
    }
}

TEST_F(PopupManagerTest, TheSysAdminRowsExtraButtonOpensThePlayerAdminViewForThePlayer) {
    AddView("PlayerAdminView");
    // The manager has already started in the fixture's constructor, so a view added this late is
    // put into its list by hand.
    screens.views->allViews.push_back(screens.views->inactiveViewsGrid->FindChild("PlayerAdminView"));
    screens.views->OpenInitialView(true);
    PopupData data = Pop("challengPlayer", {"Challenge", "Add friend", "Cancel"});
    data.type = PopupTypes::PLAYEROPTIONS;
    data.isSysAdmin = true;
    data.dataArray = {std::string("player-42")};
    popups().OpenPop(data);
    Run(0.5);
    auto& options = *popups().playerOptionsPop->GetComponent<BasicPopComponent>();
    // Three labels with the sysadmin flag select row 4, here on the player options popup. Its
    // Admin button comes on top of the three labelled ones.
    ASSERT_TRUE(options.buttons4->activeSelf());
    Tap(options.buttons4->FindChild("Admin"));
    Run(1.0);
    EXPECT_EQ(admin.userId, "player-42");
    EXPECT_EQ(ShownPop(), nullptr);
    EXPECT_EQ(screens.views->activeView->name(), "PlayerAdminView");
}

TEST_F(PopupManagerTest, PopupButtonsRunTheActionOfTheirLabelAndClose) {
    popups().OpenPop(Pop("Info", {"OK"}));
    Run(0.5);
    Tap(basic().buttons1->FindChild("Success"));
    EXPECT_EQ(ShownPop(), nullptr);
    Run(1.0);

    fake->authenticated = true;
    popups().OpenPop(Pop("Logout", {"Log out", "Cancel"}));
    Run(0.5);
    // Cancel must close the popup without a backend call; the same popup is then opened again to
    // show that Success makes exactly one.
    Tap(basic().buttons2->FindChild("Cancel"));
    Run(0.5);
    EXPECT_TRUE(fake->CallsOf("Logout").empty());
    popups().OpenPop(Pop("Logout", {"Log out", "Cancel"}));
    // Only 0.5 s have passed since the cancel, so this run is long enough even if the popup first
    // had to wait out the gap after a close.
    Run(1.0);
    Tap(basic().buttons2->FindChild("Success"));
    Run(0.5);
    EXPECT_EQ(fake->CallsOf("Logout").size(), 1u);
}

}  // namespace
