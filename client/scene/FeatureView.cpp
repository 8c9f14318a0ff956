/*
 * Assembles the frame shared by feature views from widget helpers and attached components.
 * MakeFeatureView makes the coloured background and hands its Tweens to the ViewComponent on the
 * same object; FeatureHeader then adds the bar to that view. The views manager is looked up only
 * when the back arrow is pressed, so none need exist while building.
 */
#include "client/scene/FeatureView.h"

#include "client/scene/Widgets.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewComponent.h"
#include "client/shell/ViewsManager.h"
#include "client/text/TranslateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

namespace scene {

void FollowScheme(ui::UIObject* object, SchemeColor colour) {
    auto* changer = object->AddComponent<ColorChanger>();
    changer->lightColor = colour.light;
    changer->darkColor = colour.dark;
}

ui::UIObject* MakeFeatureView(ui::UIObject* parent, const std::string& name) {
    ui::UIObject* view = Fill(parent->AddChild(name), 0);
    Card(view, Palette::Background, 0);
    FollowScheme(view, palette::background);
    auto* tween = view->AddComponent<Tweens>();
    tween->move = true;
    tween->speed = 0.25f;
    tween->curve = ui::Ease::OutQuad;
    view->AddComponent<ViewComponent>()->viewTween = tween;
    return view;
}

ui::UIObject* FeatureHeader(ui::UIObject* view, const std::string& titleKey) {
    ui::UIObject* bar = BandTop(view->AddChild("Header"), kFeatureHeader / 2, kFeatureHeader, 0);
    Card(bar, Palette::Night, 0);
    ui::UIObject* back = bar->AddChild("BackButton");
    back->rect.anchorMin = {0, 0.5f};
    back->rect.anchorMax = {0, 0.5f};
    back->rect.anchoredPosition = {56, -8};
    back->rect.sizeDelta = {72, 72};
    MakeIconButton(back, "\u2190")->onClick.AddListener([] {
        // With fewer than two views in the history there is nothing to go back to.
        if (ViewsManager::instance && ViewsManager::instance->viewsHistory.size() >= 2) ViewsManager::instance->BackView();
    });
    ui::UIObject* title = Fill(bar->AddChild("Title"), 0);
    // The inset leaves 112 units on either side, so the centred title stays clear of the back
    // button, which reaches from 20 to 92.
    title->rect.sizeDelta = {-224, -16};
    title->rect.anchoredPosition = {0, -8};
    Text(title, "", 34, Palette::NightText, ui::TextAnchor::MiddleCenter, true);
    TranslateText::AddTo(title, titleKey);
    return bar;
}

}  // namespace scene
