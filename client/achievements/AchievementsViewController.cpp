/*
 * Colours the cells that the view builder filled in, according to what the player has earned.
 * Redraw runs at each enabling and walks the achievement table and the cells with one shared
 * index, while Earned asks DataManager anew for each entry.
 */
#include "client/achievements/AchievementsViewController.h"

#include "client/backend/AchievementTable.h"
#include "client/backend/DataManager.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/Palette.h"
#include "client/shell/StyleManager.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

AchievementsViewController::AchievementsViewController() : SingleInstance(this) {}

AchievementsViewController::~AchievementsViewController() = default;

bool AchievementsViewController::Earned(const std::string& name) {
    const DataManager* data = DataManager::instance;
    // Without a data manager nothing counts as earned, so the whole view is drawn dimmed.
    if (!data) return false;
    for (const AchivementData& received : data->recievedAchievements)
        if (received.id == name && received.status == "AWARDED") return true;
    const auto it = data->achievements.find(name);
    return it != data->achievements.end() && it->second == "AWARDED";
}

void AchievementsViewController::OnEnable() { Redraw(); }

void AchievementsViewController::Redraw() {
    const bool dark = ColorChanger::DarkScheme();
    auto pick = [dark](const SchemeColor& c) { return dark ? c.dark : c.light; };
    // Indexed by tier - 1, so a table entry's tier must be 1, 2 or 3; tier 3 takes the last
    // colour.
    const ui::Color tiers[] = {StyleManager::Hex(0xE5484D), StyleManager::Hex(0xFFFFFF), StyleManager::Hex(0xF2B43A)};
    const auto& all = AchievementTable::All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const AchievementInfo& info = all[i];
        const Cell& cell = cells[i];
        const bool earned = Earned(std::string(info.name));
        // A cell the builder left unfilled has null parts, and those are skipped.
        if (cell.medal) cell.medal->color = earned ? tiers[info.tier - 1] : pick(palette::raised);
        if (cell.glyph) cell.glyph->color = earned ? StyleManager::Hex(0x1D2330) : pick(palette::disabledLabel);
        if (cell.text) {
            cell.text->text = LanguageManager::TEXT[std::string(info.earnKey)];
            cell.text->color = earned ? pick(palette::text) : pick(palette::secondaryText);
        }
    }
}
