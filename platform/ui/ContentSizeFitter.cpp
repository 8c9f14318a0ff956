/*
 * Takes the per-axis maximum of what the object's other active components prefer and applies it on
 * the axes set to PreferredSize.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/ui/UIObject.h"

#include <algorithm>

namespace ui {

void ContentSizeFitter::SetLayoutSelf() {
    UIObject* o = object();
    if (!o) return;
    std::optional<Vec2> preferred;
    for (const auto& c : o->components()) {
        if (c.get() == this || !c->isActiveAndEnabled()) continue;
        if (auto p = c->PreferredSize())
            preferred = preferred ? Vec2{std::max(preferred->x, p->x), std::max(preferred->y, p->y)} : *p;
    }
    // With no preference at all the object keeps its size instead of collapsing to zero.
    if (!preferred) return;
    Vec2 size = o->Size();
    if (horizontalFit == FitMode::PreferredSize) size.x = preferred->x;
    if (verticalFit == FitMode::PreferredSize) size.y = preferred->y;
    o->SetSizeWithCurrentAnchors(size);
}

}  // namespace ui
