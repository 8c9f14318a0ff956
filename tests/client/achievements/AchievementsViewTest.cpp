// The achievements view: a medal is earned when the service lists it as awarded or this run
// awarded it; earned medals take their tier's colour, the others stay dimmed, and every medal
// says what earns it.

#include "client/achievements/AchievementsView.h"
#include "client/achievements/AchievementsViewController.h"
#include "client/backend/AchievementTable.h"
#include "client/shell/Palette.h"
#include "client/shell/ViewsManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/client/support/ShellFixture.h"

#include <string>

namespace {

class AchievementsViewTest : public ShellFixture {
protected:
    AchievementsViewController* view = achievements::BuildAchievementsView(screens.views->inactiveViewsGrid);

    const AchievementsViewController::Cell& CellOf(const std::string& name) {
        const auto& all = AchievementTable::All();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].name == name) return view->cells[i];
        ADD_FAILURE() << name;
        return view->cells[0];
    }
};

TEST_F(AchievementsViewTest, EarnedMedalsTakeTheirTierColourTheOthersStayDimmed) {
    data.recievedAchievements = {{"won100", "AWARDED"}, {"row3", "PENDING"}, {"winneryear", "AWARDED"}};
    data.achievements["top100week"] = "AWARDED";  // awarded in this run, not listed yet
    view->Redraw();
    struct Case {
        const char* name;
        bool earned;
        ui::Color colour;
    };
    const Case cases[] = {
        {"won100", true, style.white},   {"winneryear", true, style.yellow}, {"top100week", true, style.red},
        {"row3", false, palette::raised.light}, {"won50", false, palette::raised.light},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AchievementsViewController::Earned(c.name), c.earned);
        EXPECT_EQ(CellOf(c.name).medal->color, c.colour);
        EXPECT_EQ(CellOf(c.name).text->text, "earn_" + std::string(c.name));  // the key: the fixture has no texts
        EXPECT_EQ(CellOf(c.name).text->color, c.earned ? palette::text.light : palette::secondaryText.light);
    }
}

}  // namespace
