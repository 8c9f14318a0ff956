/*
 * Builds a notification card along the top edge of the canvas and shows it for kShownSeconds at a
 * time. Build creates the objects and leaves them inactive; Show fills the labels, activates the
 * banner and starts the timer, and both a tap and the timer end in Hide. hide_ and onClick_ belong
 * to the message now showing, so Show replaces both.
 */
#include "client/push/PushBanner.h"

#include "client/scene/SceneKit.h"
#include "client/shell/Palette.h"
#include "client/shell/StyleManager.h"
#include "client/shell/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

namespace {
constexpr float kHeight = 128;
constexpr float kTop = 24;
}  // namespace

PushBanner* PushBanner::Build(ui::UIObject* canvas) {
    ui::UIObject* root = ui::UIObject::Create("PushBanner", canvas);
    root->rect.anchorMin = {0, 1};
    root->rect.anchorMax = {1, 1};
    root->rect.pivot = {0.5f, 1};
    // The anchors span the canvas width, so -48 leaves a margin of 24 on each side.
    root->rect.sizeDelta = {-48, kHeight};
    root->rect.anchoredPosition = {0, -kTop};
    root->AddComponent<ui::Canvas>()->sortingOrder = 20;  // above the popups
    auto* slide = root->AddComponent<Tweens>();
    slide->move = true;
    // The pivot is on the top edge, so a start of 128 + 24 = 152 puts the bottom edge 24 above the
    // canvas, fully out of sight.
    slide->moveStart = {0, kHeight + kTop};
    slide->moveEnd = {0, -kTop};
    slide->fade = true;
    slide->speed = 0.3f;
    slide->objectState = Tweens::AniState::CLOSED;
    slide->startOnEnable = true;
    slide->endState = Tweens::AniEnd::NOTHING;

    ui::UIObject* card = scene::Panel(root, "Card", {0, 0}, {0, 0}, palette::surface.light, 20, scene::Elevation::Level3);
    card->rect.anchorMin = {0, 0};
    card->rect.anchorMax = {1, 1};
    card->rect.sizeDelta = {0, 0};
    card->GetComponent<ui::Image>()->raycastTarget = true;  // the whole card is the button
    auto* button = card->AddComponent<ui::Button>();

    // Dereferenced without a test, so the StyleManager has to exist before Build is called.
    const StyleManager& style = *StyleManager::instance;
    ui::UIObject* icon = scene::Tile(card, "Icon", {0, 0}, {64, 80}, "Q", style.blue);
    icon->rect.anchorMin = icon->rect.anchorMax = {0, 0.5f};
    icon->rect.anchoredPosition = {24 + 32, 0};

    auto* banner = root->AddComponent<PushBanner>();
    banner->title = scene::Text(card, "Title", {0, 0}, {0, 32}, "Quibbix", 20, palette::secondaryText.light, true,
                                ui::TextAnchor::MiddleLeft);
    ui::UIObject* titleObject = banner->title->object();
    titleObject->rect.anchorMin = {0, 1};
    titleObject->rect.anchorMax = {1, 1};
    titleObject->rect.pivot = {0, 1};
    // The text starts at 104, 16 past the icon's right edge at 24 + 64 = 88; taking 128 off the
    // width leaves 24 free on the right.
    titleObject->rect.sizeDelta = {-128, 32};
    titleObject->rect.anchoredPosition = {104, -16};
    banner->body = scene::Text(card, "Body", {0, 0}, {0, 64}, "", 26, palette::text.light, false,
                               ui::TextAnchor::UpperLeft);
    ui::UIObject* bodyObject = banner->body->object();
    bodyObject->rect.anchorMin = {0, 1};
    bodyObject->rect.anchorMax = {1, 1};
    bodyObject->rect.pivot = {0, 1};
    bodyObject->rect.sizeDelta = {-128, 68};
    bodyObject->rect.anchoredPosition = {104, -50};

    button->onClick.AddListener([banner] {
        // Hide clears onClick_, so the handler is copied out first. It runs after hiding, so a
        // banner it shows itself is not closed again.
        auto opened = banner->onClick_;
        banner->Hide();
        if (opened) opened();
    });
    root->SetActive(false);
    return banner;
}

void PushBanner::Show(const std::string& titleText, const std::string& bodyText, std::function<void()> onClick) {
    title->text = titleText;
    body->text = bodyText;
    onClick_ = std::move(onClick);
    // Otherwise the timer of the previous message would cut this one short.
    ui::CancelInvoke(hide_);
    // Switching off and on restarts the slide, which plays on enable, even when a banner is
    // already showing.
    object()->SetActive(false);
    object()->SetActive(true);
    hide_ = ui::Invoke(object(), kShownSeconds, [this] { Hide(); });
}

void PushBanner::Hide() {
    ui::CancelInvoke(hide_);
    // Also reached from the timer, so a message that times out drops its handler without calling
    // it.
    onClick_ = nullptr;
    object()->SetActive(false);
}
