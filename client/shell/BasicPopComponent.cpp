/*
 * Fills a popup from its PopDataComponent each time it is enabled: texts, one row of buttons and,
 * for achievements, a tinted icon. The pose is reset before the opening animation and again on
 * disabling, so the same object can be shown repeatedly. The admin action closes the popup and the
 * list menu before handing over the player and opening the admin view.
 */
#include "client/shell/BasicPopComponent.h"

#include "client/shell/MenusManager.h"
#include "client/shell/PopDataComponent.h"
#include "client/shell/PopupManager.h"
#include "client/shell/StyleManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewComponent.h"
#include "client/shell/ViewsManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

#include <array>
#include <string>

namespace {

// Unassigned labels and objects are skipped here and in Show, so a popup layout may leave out
// parts it does not use.
void SetText(ui::Label* label, const std::string& text) {
    if (label) label->text = text;
}

void Show(ui::UIObject* object, bool on) {
    if (object) object->SetActive(on);
}

struct AchievementTier {
    const char* id;
    std::array<const char*, 3> names;  // red, white, yellow
};

// The order of the rows must match the icons array in ShowAchievementIcon, which is indexed by the
// same i.
constexpr std::array<AchievementTier, 4> kTiers{{
    {"won", {"won50", "won100", "won500"}},
    {"consecutive", {"row3", "row5", "row10"}},
    {"top100", {"top100week", "top100month", "top100year"}},
    {"winner", {"winnerweek", "winnermonth", "winneryear"}},
}};

}  // namespace

void BasicPopComponent::ResetPose() {
    ResetPopPose(object(), popTween);
}

void BasicPopComponent::OnEnable() {
    // A data component assigned beforehand is kept; otherwise it is looked up on this object.
    // Without one, nothing is filled or animated.
    if (!data) data = object()->GetComponent<PopDataComponent>();
    if (!data) return;
    ResetPose();
    SetText(headLineTxt, data->data.headLine);
    SetText(contentTxt, data->data.content);
    ShowButtons();
    ShowAchievementIcon();
    if (popTween) popTween->AnimationStart();
    // The fitters are rebuilt after a short delay, once the texts, button row and icon that affect
    // the layout are in place.
    ui::Invoke(object(), 0.1, [this] { fitters = ViewComponent::RebuildAllFitters(object()); });
}

void BasicPopComponent::OnDisable() {
    ResetPose();
    // OnDisable of the tween marks it closed; the pose above is what the next showing starts from.
}

// The label count picks the row, and isSysAdmin matters only when there are three. Labels run from
// success to cancel: two labels "yes" and "no" show buttons2 with "yes" as success. With none, or
// more than three, every row is hidden.
void BasicPopComponent::ShowButtons() {
    const auto& labels = data->data.buttons;
    const std::size_t count = labels.size();
    const bool sysAdminRow = count == 3 && data->data.isSysAdmin;
    Show(buttons1, count == 1);
    Show(buttons2, count == 2);
    Show(buttons3, count == 3 && !sysAdminRow);
    Show(buttons4, sysAdminRow);
    auto label = [&](std::size_t i) { return i < count ? labels[i] : std::string(); };
    if (count == 1) {
        SetText(button1SuccessTxt, label(0));
    } else if (count == 2) {
        SetText(buttons2SuccessTxt, label(0));
        SetText(buttons2CancelTxt, label(1));
    } else if (count == 3 && !sysAdminRow) {
        SetText(buttons3SuccessTxt, label(0));
        SetText(buttons3IntimidiateTxt, label(1));
        SetText(buttons3CancelTxt, label(2));
    } else if (sysAdminRow) {
        SetText(buttons4SuccessTxt, label(0));
        SetText(buttons4IntimidiateTxt, label(1));
        SetText(buttons4CancelTxt, label(2));
    }
}

void BasicPopComponent::ShowAchievementIcon() {
    ui::UIObject* icons[] = {wonIcon, consecutiveIcon, topIcon, winIcon};
    // Hiding all four first clears the icon left by an earlier showing, also when this popup is
    // not an achievement.
    for (auto* icon : icons) Show(icon, false);
    if (data->data.type != PopupTypes::ACHIEVEMENT) return;
    const std::string name = data->data.DataText(0);
    for (std::size_t i = 0; i < kTiers.size(); ++i) {
        if (data->data.id != kTiers[i].id) continue;
        ui::UIObject* icon = icons[i];
        if (!icon) return;
        Show(icon, true);
        auto* image = icon->GetComponent<ui::Image>();
        if (!image || !StyleManager::instance) return;
        const StyleManager& style = *StyleManager::instance;
        // Same order as the names in a tier: id "consecutive" with "row5" matches index 1 and
        // tints consecutiveIcon white. An unmatched name leaves the icon shown in its present
        // colour.
        const ui::Color tierColors[] = {style.red, style.white, style.yellow};
        for (std::size_t t = 0; t < 3; ++t) {
            if (name == kTiers[i].names[t]) image->color = tierColors[t];
        }
        return;
    }
}

// Shared by all popups of this class; while unset, GotoPlayerAdmin skips the handover.
std::function<void(const std::string&)> BasicPopComponent::adminPlayer;

void BasicPopComponent::GotoPlayerAdmin() {
    // Copied before ClosePop, so the id does not depend on what closing does to the data. For this
    // action the first data text is the user id, not an achievement name.
    const std::string userId = data ? data->data.DataText(0) : std::string();
    if (PopupManager::instance) PopupManager::instance->ClosePop();
    if (MenusManager::instance) MenusManager::instance->CloseListMenu();
    // Called before OpenView, so the receiver knows the player by the time the view is opened.
    if (adminPlayer) adminPlayer(userId);
    if (ViewsManager::instance) ViewsManager::instance->OpenView("PlayerAdminView");
}
