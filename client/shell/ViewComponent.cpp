/*
 * Finds the view's Tweens on its own object and, shortly after activation, rebuilds fitters from
 * the scene root down, so activating one view also lays out the others again.
 */
#include "client/shell/ViewComponent.h"

#include "client/shell/Tweens.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Scene.h"
#include "platform/ui/UIObject.h"

void ViewComponent::Awake() {
    if (!viewTween) viewTween = object()->GetComponent<Tweens>();
}

void ViewComponent::OnEnable() {
    ui::Invoke(object(), 0.1, [this] { fitters = RebuildAllFitters(object()); });
}

std::vector<ui::ContentSizeFitter*> ViewComponent::RebuildAllFitters(ui::UIObject* anyObject) {
    std::vector<ui::ContentSizeFitter*> found;
    // Without an object or a scene the list is empty.
    if (!anyObject || !anyObject->scene()) return found;
    found = anyObject->scene()->root()->GetComponentsInChildren<ui::ContentSizeFitter>();
    for (auto* fitter : found) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(fitter->object());
    return found;
}
