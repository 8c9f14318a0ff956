/*
 * Runs the loading indicator from its enabling to its end. Enabling dims the screen, makes a
 * spinner and sets a countdown, which Update lowers by the frame time. CloseSpinner, called from
 * outside or by GiveUp when the time is up, fades the dimmer and then deactivates the object, and
 * OnDisable stops the countdown and destroys the spinner.
 */
#include "client/shell/MainSpinnerComponent.h"

#include "client/shell/PopupManager.h"
#include "client/time/QB.h"
#include "client/shell/Tweens.h"
#include "client/text/LanguageManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Scene.h"
#include "platform/ui/Templates.h"
#include "platform/ui/UIObject.h"

MainSpinnerComponent::MainSpinnerComponent() : SingleInstance(this) {}

MainSpinnerComponent::~MainSpinnerComponent() = default;

void MainSpinnerComponent::OnEnable() {
    if (mainDimmerTween) mainDimmerTween->AnimationStart();
    isDimmed = true;
    StartTimer = true;
    timeToLoad = defaultLoadTime;
    if (ui::UIObject::Alive(activeSpinner)) ui::UIObject::Destroy(activeSpinner);
    activeSpinner = ui::Templates::Instantiate(spinnerTemplate, object(), "Spinner");
    if (activeSpinner) activeSpinner->rect.localScale = {0.25f, 0.25f};
    QB::Log("SPINNER", "open");
}

void MainSpinnerComponent::OnDisable() {
    StartTimer = false;
    if (ui::UIObject::Alive(activeSpinner)) ui::UIObject::Destroy(activeSpinner);
    activeSpinner = nullptr;
}

void MainSpinnerComponent::Update() {
    if (!StartTimer) return;
    timeToLoad -= static_cast<float>(object()->scene()->engine().DeltaTime());
    if (timeToLoad > 0) return;
    // Cleared before GiveUp, because Update keeps running during the fade-out and would otherwise
    // raise the popup again each frame.
    StartTimer = false;
    GiveUp();
}

void MainSpinnerComponent::GiveUp() {
    CloseSpinner();
    PopupData data;
    data.type = PopupTypes::BASIC;
    data.id = "TooLong";
    data.headLine = LanguageManager::TEXT["connection_error"];
    data.content = LanguageManager::TEXT["connection_error_sub"];
    data.buttons = {LanguageManager::TEXT["ok"]};
    data.delay = 0.5f;
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(data);
}

void MainSpinnerComponent::CloseSpinner() {
    // The same call fades in and out by turns, so a second close without this test would bring the
    // dimmer back.
    if (mainDimmerTween && isDimmed) mainDimmerTween->AnimationStart();
    isDimmed = false;
    // The object stays active as long as the fade lasts, or the fade would be cut off; without a
    // dimmer the wait is 0.
    const double wait = mainDimmerTween ? mainDimmerTween->speed : 0;
    ui::ObjectRef self(object());
    ui::Invoke(object(), wait, [self] {
        if (ui::UIObject* o = self.Get()) o->SetActive(false);
    });
}
