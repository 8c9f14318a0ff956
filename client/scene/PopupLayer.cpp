#include "client/scene/PopupLayer.h"

#include "client/scene/Widgets.h"
#include "client/shell/BasicPopComponent.h"
#include "client/shell/PopDataComponent.h"
#include "client/shell/PopupButton.h"
#include "client/shell/PopupManager.h"
#include "client/shell/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/UIObject.h"

#include <string>

namespace scene {
namespace {

constexpr float kCardWidth = 572;
constexpr float kButtonHeight = 78;
constexpr float kGap = 14;
constexpr float kBottom = 34;

// Sizes the card to the row on show: one or two buttons make a short card, three or four a
// taller one; the body takes the room between the title and the buttons.
class PopCardSizer : public ui::Component {
public:
    ui::UIObject* card = nullptr;
    ui::UIObject* content = nullptr;
    ui::UIObject* rows[4] = {nullptr, nullptr, nullptr, nullptr};
    float rowHeights[4] = {0, 0, 0, 0};

protected:
    void LateUpdate() override {
        float buttons = 0;
        for (int i = 0; i < 4; ++i) {
            if (rows[i] && rows[i]->activeSelf()) buttons = rowHeights[i];
        }
        const float height = 520 + (buttons > kButtonHeight ? buttons - kButtonHeight : 0);
        card->rect.sizeDelta = {kCardWidth, height};
        const float top = 132;
        const float bottom = kBottom + buttons + 24;
        content->rect.anchorMin = {0, 0};
        content->rect.anchorMax = {1, 1};
        content->rect.sizeDelta = {-72, -(top + bottom)};
        content->rect.anchoredPosition = {0, (bottom - top) / 2};
    }
};

ui::Label* AddButton(ui::UIObject* row, const std::string& name, float x, float y, float width, ui::Color fill,
                     ui::Color ink, bool popupButton = true) {
    ui::UIObject* object = row->AddChild(name);
    object->rect.anchorMin = {0.5f, 0};
    object->rect.anchorMax = {0.5f, 0};
    object->rect.pivot = {0.5f, 0};
    object->rect.anchoredPosition = {x, y};
    object->rect.sizeDelta = {width, kButtonHeight};
    MakeButton(object, "", fill, ink, 26);
    if (popupButton) object->AddComponent<PopupButton>();
    return object->GetChild(0)->GetComponent<ui::Label>();
}

ui::UIObject* AddRow(ui::UIObject* card, const std::string& name, float height) {
    ui::UIObject* row = card->AddChild(name);
    row->rect.anchorMin = {0, 0};
    row->rect.anchorMax = {1, 0};
    row->rect.pivot = {0.5f, 0};
    row->rect.anchoredPosition = {0, kBottom};
    row->rect.sizeDelta = {-64, height};
    row->SetActive(false);
    return row;
}

ui::UIObject* AddIcon(ui::UIObject* card, const std::string& name, const std::string& symbol) {
    ui::UIObject* icon = card->AddChild(name);
    icon->rect.anchorMin = {0.5f, 1};
    icon->rect.anchorMax = {0.5f, 1};
    icon->rect.pivot = {0.5f, 0.5f};
    icon->rect.anchoredPosition = {0, 0};
    icon->rect.sizeDelta = {104, 104};
    Card(icon, Palette::Primary, 52);
    ui::UIObject* glyph = Fill(icon->AddChild("Glyph"), 0);
    Text(glyph, symbol, 54, Palette::Ink, ui::TextAnchor::MiddleCenter, true);
    icon->SetActive(false);
    return icon;
}

ui::UIObject* BuildPop(ui::UIObject* layer, const std::string& name) {
    ui::UIObject* pop = Fill(layer->AddChild(name), 0);
    pop->SetActive(false);
    pop->AddComponent<PopDataComponent>();
    pop->AddComponent<ui::CanvasGroup>()->alpha = 0;
    auto* tween = pop->AddComponent<Tweens>();
    tween->fade = true;
    tween->scale = true;
    tween->scaleStart = {1.2f, 1.2f};
    tween->speed = 0.25f;
    tween->curve = ui::Ease::OutQuad;

    ui::UIObject* card = pop->AddChild("Card");
    card->rect.sizeDelta = {kCardWidth, 520};
    Card(card, Palette::Card, 28);
    auto* shadow = card->AddComponent<ui::Shadow>();
    shadow->color = {0, 0, 0, 0.4f};
    shadow->offset = {0, -8};
    shadow->softness = 18;

    ui::UIObject* headLine = BandTop(card->AddChild("HeadLine"), 84, 84, 36);
    ui::UIObject* content = card->AddChild("Content");
    ui::UIObject* accent = card->AddChild("Accent");
    accent->rect.anchorMin = {0.5f, 1};
    accent->rect.anchorMax = {0.5f, 1};
    accent->rect.anchoredPosition = {0, -126};
    accent->rect.sizeDelta = {72, 5};
    Card(accent, Palette::Primary, 2.5f);

    auto* basic = pop->AddComponent<BasicPopComponent>();
    basic->data = pop->GetComponent<PopDataComponent>();
    basic->popTween = tween;
    basic->headLineTxt = Text(headLine, "", 34, Palette::Ink, ui::TextAnchor::MiddleCenter, true);
    basic->contentTxt = Text(content, "", 27, Palette::Ink, ui::TextAnchor::MiddleCenter);
    basic->contentTxt->lineSpacing = 1.15f;

    const float inner = kCardWidth - 64;
    const float half = (inner - 18) / 2;
    const float three = 3 * kButtonHeight + 2 * kGap;
    const float four = 4 * kButtonHeight + 3 * kGap;
    basic->buttons1 = AddRow(card, "Buttons1", kButtonHeight);
    basic->button1SuccessTxt = AddButton(basic->buttons1, "Success", 0, 0, inner, Palette::Primary, Palette::Ink);
    basic->buttons2 = AddRow(card, "Buttons2", kButtonHeight);
    basic->buttons2SuccessTxt =
        AddButton(basic->buttons2, "Success", -(half + 18) / 2, 0, half, Palette::Primary, Palette::Ink);
    basic->buttons2CancelTxt = AddButton(basic->buttons2, "Cancel", (half + 18) / 2, 0, half, Palette::Quiet, Palette::Ink);
    basic->buttons3 = AddRow(card, "Buttons3", three);
    const float step = kButtonHeight + kGap;
    basic->buttons3SuccessTxt = AddButton(basic->buttons3, "Success", 0, 2 * step, inner, Palette::Primary, Palette::Ink);
    basic->buttons3IntimidiateTxt =
        AddButton(basic->buttons3, "Intermediate", 0, step, inner, Palette::Secondary, Palette::OnDark);
    basic->buttons3CancelTxt = AddButton(basic->buttons3, "Cancel", 0, 0, inner, Palette::Quiet, Palette::Ink);
    basic->buttons4 = AddRow(card, "Buttons4", four);
    basic->buttons4SuccessTxt = AddButton(basic->buttons4, "Success", 0, 3 * step, inner, Palette::Primary, Palette::Ink);
    basic->buttons4IntimidiateTxt =
        AddButton(basic->buttons4, "Intermediate", 0, 2 * step, inner, Palette::Secondary, Palette::OnDark);
    ui::Label* admin = AddButton(basic->buttons4, "Admin", 0, step, inner, Palette::Ink, Palette::OnDark, false);
    admin->text = "Admin";
    ui::UIObject* adminButton = admin->object()->parent();
    adminButton->GetComponent<ui::Button>()->onClick.AddListener([basic] { basic->GotoPlayerAdmin(); });
    basic->buttons4CancelTxt = AddButton(basic->buttons4, "Cancel", 0, 0, inner, Palette::Quiet, Palette::Ink);

    basic->wonIcon = AddIcon(card, "WonIcon", "\u2605");
    basic->consecutiveIcon = AddIcon(card, "ConsecutiveIcon", "\u00bb");
    basic->topIcon = AddIcon(card, "TopIcon", "\u2191");
    basic->winIcon = AddIcon(card, "WinIcon", "\u265b");

    auto* sizer = pop->AddComponent<PopCardSizer>();
    sizer->card = card;
    sizer->content = content;
    sizer->rows[0] = basic->buttons1;
    sizer->rows[1] = basic->buttons2;
    sizer->rows[2] = basic->buttons3;
    sizer->rows[3] = basic->buttons4;
    sizer->rowHeights[0] = kButtonHeight;
    sizer->rowHeights[1] = kButtonHeight;
    sizer->rowHeights[2] = three;
    sizer->rowHeights[3] = four;
    return pop;
}

}  // namespace

PopupManager* BuildPopupLayer(ui::UIObject* parent) {
    ui::UIObject* layer = Fill(parent->AddChild("Popups"), 0);
    auto* manager = layer->AddComponent<PopupManager>();
    ui::UIObject* dimmer = Fill(layer->AddChild("PopupDimmer"), 0);
    dimmer->AddComponent<ui::Image>()->color = Palette::Dim;
    dimmer->SetActive(false);
    manager->popupDimmer = dimmer;
    manager->basicPop = BuildPop(layer, "BasicPop");
    manager->wonPop = BuildPop(layer, "WonPop");
    manager->lostPop = BuildPop(layer, "LostPop");
    manager->turnTakenPop = BuildPop(layer, "TurnTakenPop");
    manager->playerOptionsPop = BuildPop(layer, "PlayerOptionsPop");
    manager->createPlayerPop = BuildPop(layer, "CreateUserPop");
    manager->cameraGalleryPop = BuildPop(layer, "CameraGalleryPop");
    manager->languagePop = BuildPop(layer, "LanguagePop");
    manager->newVersionPop = BuildPop(layer, "NewVersionPop");
    manager->gameErrorPop = BuildPop(layer, "GameErrorPop");
    manager->achievementPop = BuildPop(layer, "AchievementPop");
    manager->leagueExplainPop = BuildPop(layer, "LeagueExplainPop");
    manager->leadErrorPop = BuildPop(layer, "LeadErrorPop");
    return manager;
}

}  // namespace scene
