// The action menu's timings: items take taps only 0.5 s after opening, a second open closes,
// the main button goes 0.6 s after closing; and the dimmer's state.

#include "client/lobby/ActionMenuController.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIObject.h"
#include "tests/client/support/ShellFixture.h"

namespace {

// Opens, reopens and uses an action menu wired to two buttons, stepping time with Run to look at
// the tap state on both sides of each delay. The fixture gives it a main button and one menu item,
// both hidden at first, so a test that finds them active knows that OpenMenu showed them. The last
// test leaves the menu alone and drives the dimmer.
class ActionMenuTest : public ShellFixture {
protected:
    ActionMenuTest() {
        PlayerData me;
        me.userId = "me";
        data.thisUser = me;
        menu = managers->AddComponent<ActionMenuController>();
        menu->mainButton = managers->AddChild("Main");
        menu->mainButton->AddComponent<ui::Button>();
        menu->mainButton->SetActive(false);
        random = managers->AddChild("Random");
        random->AddComponent<ui::Button>()->onClick.AddListener([this] { menu->RequestRandomGame(); });
        random->SetActive(false);
        menu->menuItems = {random};
    }
    bool Taps(ui::UIObject* o) { return o->GetComponent<ui::Button>()->interactable; }

    ActionMenuController* menu = nullptr;
    ui::UIObject* random = nullptr;
};

TEST_F(ActionMenuTest, ItemsTakeTapsHalfASecondAfterOpening) {
    menu->OpenMenu();
    EXPECT_TRUE(menu->isOpen);
    EXPECT_TRUE(random->activeSelf());
    EXPECT_TRUE(menu->mainButton->activeSelf());
    EXPECT_FALSE(Taps(random));
    EXPECT_FALSE(Taps(menu->mainButton));
    // 0.4 s falls short of the half second; the 0.2 s below brings it to 0.6 s, just past it.
    Run(0.4);
    EXPECT_FALSE(Taps(random));
    Run(0.2);
    EXPECT_TRUE(Taps(random));
    EXPECT_TRUE(Taps(menu->mainButton));
}

TEST_F(ActionMenuTest, OpeningTwiceClosesAndTheMainButtonGoesAfterSixTenths) {
    menu->OpenMenu();
    Run(0.6);
    menu->OpenMenu();
    EXPECT_FALSE(menu->isOpen);
    EXPECT_FALSE(Taps(random));
    // Counted from the closing call: at 0.5 s the main button is still there, at 0.7 s it has
    // gone.
    Run(0.5);
    EXPECT_TRUE(menu->mainButton->activeSelf());
    Run(0.2);
    EXPECT_FALSE(menu->mainButton->activeSelf());
}

TEST_F(ActionMenuTest, RandomGameAsksForAnOpponentAndCloses) {
    menu->OpenMenu();
    Run(0.6);
    menu->RequestRandomGame();
    Run(0.1);
    EXPECT_EQ(ScriptArgs("read/getRandomGame"), R"({"playerId":"me"})");
    EXPECT_FALSE(menu->isOpen);
}

TEST_F(ActionMenuTest, DimmerIsDimmedOnlyWhenOpenedFromUndimmed) {
    auto* dim = managers->AddComponent<MainDimmerComponent>();
    dim->ActivateMainDimmer(true);
    EXPECT_TRUE(dim->isDimmed);
    // Asking again while dimmed turns the dimmer off, so true works as a toggle; false leaves it
    // off.
    dim->ActivateMainDimmer(true);
    EXPECT_FALSE(dim->isDimmed);
    dim->ActivateMainDimmer(false);
    EXPECT_FALSE(dim->isDimmed);
    dim->ActivateSwapDimmer(true);
    EXPECT_TRUE(dim->isSwapDimmed);
    dim->ActivateSwapDimmer(true);
    EXPECT_FALSE(dim->isSwapDimmed);
}

}  // namespace
