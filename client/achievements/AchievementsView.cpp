/*
 * Lays out the achievements view in fixed coordinates: an introduction, then one card per group
 * with three tier columns. The achievement table gives the order and the glyphs, and each cell's
 * medal, glyph and text label are stored in the controller's cells. Their final colours and the
 * earn texts come later, from the controller's Redraw. The view is left inactive, so it shows only
 * once it is activated.
 */
#include "client/achievements/AchievementsView.h"

#include "client/achievements/AchievementsViewController.h"
#include "client/backend/AchievementTable.h"
#include "client/scene/FeatureView.h"
#include "client/scene/Widgets.h"
#include "client/text/TranslateText.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

#include <string>

namespace achievements {
namespace {

using scene::Palette;

// Places an object by its top-left corner within its parent; y counts downwards, hence the minus
// sign. An x of 24 and a y of 14 give the anchored position (24, -14).
ui::UIObject* Box(ui::UIObject* object, float x, float y, float width, float height) {
    object->rect.anchorMin = object->rect.anchorMax = {0, 1};
    object->rect.pivot = {0, 1};
    object->rect.anchoredPosition = {x, -y};
    object->rect.sizeDelta = {width, height};
    return object;
}

constexpr float kIntroTop = scene::kFeatureHeader + 16;
constexpr float kIntroHeight = 64;
constexpr float kCardTop = kIntroTop + kIntroHeight + 16;
constexpr float kCardHeight = 204;
constexpr float kCardGap = 12;
constexpr float kCardWidth = 592;

}  // namespace

AchievementsViewController* BuildAchievementsView(ui::UIObject* inactiveViews) {
    ui::UIObject* view = scene::MakeFeatureView(inactiveViews, "AchievementsView");
    scene::FeatureHeader(view, "achievements");
    auto* controller = view->AddComponent<AchievementsViewController>();
    ui::UIObject* intro = Box(view->AddChild("Intro"), 40, kIntroTop, 560, kIntroHeight);
    scene::Text(intro, "", 20, Palette::Muted, ui::TextAnchor::MiddleCenter);
    scene::FollowScheme(intro, palette::secondaryText);
    TranslateText::AddTo(intro, "achievements_text");

    const auto& all = AchievementTable::All();
    for (const AchievementGroupInfo& group : AchievementTable::Groups()) {
        // The group's enum value is its row. Each row adds 204 + 12 = 216, so value 2 lies 432
        // below the first card's top; the values must start at 0 without gaps for the cards to
        // stack evenly.
        const int g = static_cast<int>(group.group);
        ui::UIObject* card = Box(view->AddChild("Group_" + std::string(group.id)), 24,
                                 kCardTop + g * (kCardHeight + kCardGap), kCardWidth, kCardHeight);
        scene::Card(card, Palette::Surface, 20);
        scene::FollowScheme(card, palette::surface);
        scene::AddShadow(card, 1);
        ui::UIObject* head = Box(card->AddChild("Title"), 24, 14, kCardWidth - 48, 36);
        scene::Text(head, "", 24, Palette::Ink, ui::TextAnchor::MiddleLeft, true);
        scene::FollowScheme(head, palette::text);
        TranslateText::AddTo(head, std::string(group.headlineKey));
        // (592 - 32) / 3 is about 186.7, so tiers 1, 2 and 3 start at x 16, 202.7 and 389.3, which
        // leaves 16 free on the right.
        const float cellWidth = (kCardWidth - 32) / 3;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const AchievementInfo& info = all[i];
            if (info.group != group.group) continue;
            const float x = 16 + (info.tier - 1) * cellWidth;
            ui::UIObject* cell = Box(card->AddChild(std::string(info.name)), x, 56, cellWidth, kCardHeight - 64);
            // A ring behind the medal keeps the white (silver) medal visible on a light card.
            ui::UIObject* ring = Box(cell->AddChild("Ring"), cellWidth / 2 - 34, 0, 68, 68);
            scene::Card(ring, Palette::Divider, 34);
            scene::FollowScheme(ring, palette::divider);
            ui::UIObject* medal = ring->AddChild("Medal");
            medal->rect.sizeDelta = {60, 60};
            scene::Card(medal, Palette::Raised, 30);
            // i is the position in the whole table, not in the group, because Redraw walks the
            // same table with the same index. cells has room for 12, so the table must not grow
            // past that.
            auto& slot = controller->cells[i];
            slot.medal = medal->GetComponent<ui::Image>();
            slot.glyph = scene::Text(scene::Fill(medal->AddChild("Glyph"), 0), std::string(group.glyph), 30, Palette::Muted,
                                     ui::TextAnchor::MiddleCenter, true);
            slot.text = scene::Text(Box(cell->AddChild("Text"), 4, 76, cellWidth - 8, kCardHeight - 64 - 80), "", 18,
                                    Palette::Muted, ui::TextAnchor::UpperCenter);
        }
    }
    view->SetActive(false);
    return controller;
}

}  // namespace achievements
