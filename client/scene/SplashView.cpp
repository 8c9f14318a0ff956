/*
 * Builds the splash under the given canvas as one tree and returns its root.
 * StyleManager::instance must be set beforehand, as it is dereferenced at once. The root's fade is
 * only configured here, while the dots' pulses are set to start when enabled.
 */
#include "client/scene/SplashView.h"

#include "client/scene/SceneKit.h"
#include "client/shell/Palette.h"
#include "client/shell/StyleManager.h"
#include "client/shell/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/UIObject.h"

namespace scene {

ui::UIObject* BuildSplashView(ui::UIObject* canvas, const std::string& friendlyVersion) {
    const StyleManager& style = *StyleManager::instance;
    ui::UIObject* splash = Backdrop(canvas, "SplashView", palette::night);
    auto* fadeOut = splash->AddComponent<Tweens>();
    fadeOut->fade = true;
    // OPEN marks the splash as already showing, so the next run plays the way out, the same
    // convention AppManager::ToggleHowTo uses for closing.
    fadeOut->objectState = Tweens::AniState::OPEN;
    fadeOut->endState = Tweens::AniEnd::DEACTIVATE;

    // A quiet glow behind the hand of tiles: only the soft shadow of an invisible panel.
    ui::UIObject* glow = Panel(splash, "Glow", {0, 92}, {380, 120}, ui::Color::Clear(), 60);
    auto* light = glow->AddComponent<ui::Shadow>();
    light->color = StyleManager::Hex(0x3E7BFA).WithAlpha(0.22f);
    light->offset = {0, 0};
    light->softness = 90;

    ui::UIObject* hand = ui::UIObject::Create("Hand", splash);
    hand->rect.anchoredPosition = {0, 92};
    hand->rect.sizeDelta = {432, 140};
    const ui::Color colours[] = {style.red, style.blue, style.yellow, style.green};
    // Centres are 112 apart and tiles 96 wide, which leaves gaps of 16 before rotation; 3 * 112 +
    // 96 = 432 is the hand's width set above.
    const float xs[] = {-168, -56, 56, 168};
    const float turns[] = {6, 2, -2, -6};  // counter-clockwise degrees: the outer tiles lean out
    const float lifts[] = {-10, 0, 0, -10};
    for (int i = 0; i < 4; ++i) {
        ui::UIObject* tile = Tile(hand, "Tile" + std::to_string(i), {xs[i], lifts[i]}, {96, 124}, "7", colours[i]);
        tile->rect.localRotation = turns[i];
    }

    Text(splash, "Wordmark", {0, -88}, {560, 100}, "Quibbix", 72, palette::nightText, true);

    ui::UIObject* dots = ui::UIObject::Create("Dots", splash);
    // Anchored to the bottom centre, so 160 is measured up from the splash's bottom edge.
    dots->rect.anchorMin = dots->rect.anchorMax = {0.5f, 0};
    dots->rect.anchoredPosition = {0, 160};
    dots->rect.sizeDelta = {84, 14};
    const ui::Color dotColours[] = {style.blue, style.green, style.yellow};
    for (int i = 0; i < 3; ++i) {
        ui::UIObject* dot = Panel(dots, "Dot" + std::to_string(i), {(i - 1) * 28.0f, 0}, {14, 14}, dotColours[i], 7);
        auto* pulse = dot->AddComponent<Tweens>();
        pulse->fade = true;
        pulse->loop = true;
        pulse->fadeStart = 0.25f;
        pulse->speed = 0.6f;
        // Delays of 0, 0.2 and 0.4 make the dots pulse one after another, left to right.
        pulse->delay = 0.2f * static_cast<float>(i);
        pulse->objectState = Tweens::AniState::CLOSED;
        pulse->startOnEnable = true;
        pulse->endState = Tweens::AniEnd::NOTHING;
    }

    ui::Label* version = Text(splash, "Version", {0, 48}, {400, 30}, friendlyVersion, 20, palette::nightSecondary);
    // The anchors move to the bottom centre after Text has placed the label, which makes its 48 a
    // height above the bottom edge.
    version->object()->rect.anchorMin = version->object()->rect.anchorMax = {0.5f, 0};
    return splash;
}

}  // namespace scene
