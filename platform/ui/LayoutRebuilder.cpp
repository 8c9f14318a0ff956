/*
 * Runs the two layout passes over a subtree, sizing first and placing second, because placement
 * reads the sizes the first pass sets. Inactive objects are skipped together with everything below
 * them.
 */
#include "platform/ui/LayoutRebuilder.h"

#include "platform/ui/UIObject.h"

namespace ui {

namespace {
// Collects the controllers before any of them is called, so the component list is not being
// iterated while they run.
template <typename Controller>
std::vector<Controller*> LiveControllers(const UIObject& o) {
    std::vector<Controller*> out;
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled())
            if (auto* ctl = dynamic_cast<Controller*>(c.get())) out.push_back(ctl);
    return out;
}

void SizeSelves(UIObject& o) {
    if (!o.activeInHierarchy()) return;
    for (UIObject* child : o.Children()) SizeSelves(*child);
    for (auto* ctl : LiveControllers<ILayoutSelfController>(o)) ctl->SetLayoutSelf();
}

void PlaceChildren(UIObject& o) {
    if (!o.activeInHierarchy()) return;
    for (auto* ctl : LiveControllers<ILayoutGroup>(o)) ctl->SetLayoutChildren();
    for (UIObject* child : o.Children()) PlaceChildren(*child);
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(UIObject* root) {
    if (!UIObject::Alive(root)) return;
    SizeSelves(*root);
    PlaceChildren(*root);
}

}  // namespace ui
