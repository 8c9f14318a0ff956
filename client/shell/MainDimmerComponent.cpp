#include "client/shell/MainDimmerComponent.h"

#include "client/shell/Tweens.h"
#include "client/time/Utilities.h"
#include "platform/ui/UIObject.h"

MainDimmerComponent::MainDimmerComponent() : SingleInstance(this) {}
MainDimmerComponent::~MainDimmerComponent() = default;

void MainDimmerComponent::ActivateMainDimmer(bool open) {
    // The layer is shown on opening (its tween fades it in as it is enabled) and hidden when
    // the fade-out is over, so the layer never stays over the screen when an alternation is
    // missed.
    if (mainDimmerTween) {
        ui::UIObject* layer = mainDimmerTween->object();
        if (open) {
            layer->SetActive(true);
        } else {
            mainDimmerTween->AnimationStart();
            Utilities::DeactivateObject(layer, mainDimmerTween->speed);
        }
    }
    isDimmed = open && !isDimmed;
}

void MainDimmerComponent::ActivateSwapDimmer(bool open) {
    if (open && !isSwapDimmed) {
        isSwapDimmed = true;
        if (swapDimmerTween) swapDimmerTween->AnimationStartDelay(0.3f);
        return;
    }
    if (swapDimmerTween) swapDimmerTween->AnimationStart();
    isSwapDimmed = false;
}

void MainDimmerComponent::PlaceLayerBelow(ui::UIObject* object) {
    if (!mainDimmerTween || !object || !object->parent()) return;
    ui::UIObject* layer = mainDimmerTween->object();
    if (layer == object) return;
    if (layer->parent() != object->parent()) layer->SetParent(object->parent(), false);
    const int at = object->GetSiblingIndex();
    layer->SetSiblingIndex(layer->GetSiblingIndex() < at ? at - 1 : at);
}
