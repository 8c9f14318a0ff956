/*
 * Takes its width from the parent of the ViewsManager's grid; without a manager, a grid or that
 * parent, the rect stays as it was.
 */
#include "client/shell/ViewContainerComponent.h"

#include "client/shell/ViewsManager.h"
#include "platform/ui/UIObject.h"

void ViewContainerComponent::OnEnable() {
    ui::UIObject* grid = ViewsManager::instance ? ViewsManager::instance->pageViewsGrid : nullptr;
    ui::UIObject* reference = grid ? grid->parent() : nullptr;
    if (!reference) return;
    auto& r = object()->rect;
    r.anchorMin.y = 0;
    r.anchorMax.y = 1;
    r.sizeDelta = {reference->Size().x, 0};
    r.anchoredPosition.y = 0;
}
