/*
 * Builds the full-screen busy indicator and the two turning figures of four coloured tiles. The
 * figures are registered as templates under names, and MainSpinnerComponent refers to its figure
 * by such a name, so the registration comes first. Both figures share QuarterTurns, which works
 * out the angle from the time since it was enabled. StyleManager must exist when a figure is
 * built.
 */
#include "client/scene/MainSpinnerView.h"

#include "client/scene/SceneKit.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/MainSpinnerComponent.h"
#include "client/shell/Palette.h"
#include "client/shell/StyleManager.h"
#include "client/shell/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Easing.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scene.h"
#include "platform/ui/Templates.h"
#include "platform/ui/UIObject.h"

#include <cmath>

namespace scene {

namespace {

// Turns its object a quarter every `period` seconds, easing in and out, one step after another.
class QuarterTurns : public ui::Component {
public:
    float period = 0.6f;
    // Has to be smaller than `period`, since their difference is the divisor for the turning time.
    float pause = 0.15f;  // rest between turns, part of the period

protected:
    // Restarting the clock makes each activation begin from the unturned position.
    void OnEnable() override { started_ = object()->scene()->engine().Time(); }
    void Update() override {
        const double t = object()->scene()->engine().Time() - started_;
        const double steps = std::floor(t / period);
        // Progress of the current turn, held at 1 during the rest. At 0.825 seconds one step is
        // done and 0.225 of 0.45 seconds have passed, so this is 0.5 and the angle is -90 * 1.5 =
        // -135.
        const double within = std::min(1.0, (t - steps * period) / (period - pause));
        const float eased = ui::Easing::Evaluate(ui::Ease::InOutCubic, static_cast<float>(within));
        // After four quarters the figure is back where it began, so counting steps modulo 4 keeps
        // the angle small without a visible jump.
        object()->rect.localRotation = -90.0f * (static_cast<float>(std::fmod(steps, 4.0)) + eased);
    }

private:
    double started_ = 0;
};

void BuildSpinnerFigure(ui::UIObject& figure) {
    const StyleManager& style = *StyleManager::instance;
    figure.rect.sizeDelta = {640, 640};
    auto* card = figure.AddComponent<ui::Image>();
    card->color = palette::surface.light;
    card->cornerRadius = 128;
    card->raycastTarget = false;
    auto* scheme = figure.AddComponent<ColorChanger>();
    scheme->lightColor = palette::surface.light;
    scheme->darkColor = palette::surface.dark;
    AddShadow(&figure, Elevation::Level3);
    // Only this child turns; the card behind it stays still. The tiles' outer corners are at most
    // about 272 from the centre, so they stay within the card's half width of 320.
    ui::UIObject* turning = figure.AddChild("Tiles");
    turning->rect.sizeDelta = {400, 400};
    turning->AddComponent<QuarterTurns>();
    const ui::Color colours[] = {style.red, style.blue, style.green, style.yellow};
    const ui::Vec2 places[] = {{-104, 104}, {104, 104}, {104, -104}, {-104, -104}};
    for (int i = 0; i < 4; ++i)
        Panel(turning, "Tile" + std::to_string(i), places[i], {176, 176}, colours[i], 40);
}

void BuildHourGlass(ui::UIObject& glass) {
    const StyleManager& style = *StyleManager::instance;
    glass.rect.sizeDelta = {160, 160};
    ui::UIObject* turning = glass.AddChild("Tiles");
    turning->rect.sizeDelta = {160, 160};
    turning->AddComponent<QuarterTurns>();
    const ui::Color colours[] = {style.red, style.blue, style.green, style.yellow};
    // Tiles of 64 at 40 from the centre leave a gap of 16 and reach 72, inside the half size of
    // 80.
    const ui::Vec2 places[] = {{-40, 40}, {40, 40}, {40, -40}, {-40, -40}};
    for (int i = 0; i < 4; ++i)
        Panel(turning, "Tile" + std::to_string(i), places[i], {64, 64}, colours[i], 16);
}

}  // namespace

void RegisterSpinnerTemplates() {
    ui::Templates::Register("MainSpinner", BuildSpinnerFigure);
    ui::Templates::Register("HourGlass", BuildHourGlass);
}

ui::UIObject* BuildMainSpinner(ui::UIObject* canvas) {
    RegisterSpinnerTemplates();
    ui::UIObject* indicator = ui::UIObject::Create("MainSpinner", canvas);
    indicator->SetActive(false);
    indicator->rect.anchorMin = {0, 0};
    indicator->rect.anchorMax = {1, 1};
    indicator->rect.sizeDelta = {0, 0};
    indicator->AddComponent<ui::Canvas>()->sortingOrder = 20;

    ui::UIObject* dimmer = Backdrop(indicator, "Dimmer", {0, 0, 0, 0.45f});
    auto* dimming = dimmer->AddComponent<Tweens>();
    dimming->fade = true;
    dimming->fadeStart = 0;
    dimming->fadeEnd = 1;
    dimming->objectState = Tweens::AniState::CLOSED;
    dimming->endState = Tweens::AniEnd::NOTHING;

    auto* spinner = indicator->AddComponent<MainSpinnerComponent>();
    // Must match the name given to Templates::Register above. The indicator object merely has the
    // same name.
    spinner->spinnerTemplate = "MainSpinner";
    spinner->mainDimmerTween = dimming;
    return indicator;
}

}  // namespace scene
