/*
 * Moves a tile from its field to a drag layer, follows the pointer, and sends it to the nearest
 * field on release. The tile changes parent twice: to the layer when the drag begins, and to the
 * field once the glide has ended.
 */
#include "platform/window/demo/DemoDraggable.h"

#include "platform/ui/Shadow.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIObject.h"

namespace demo {

void DemoDraggable::SettleInto(ui::UIObject* tile, ui::UIObject* field, float inset) {
    tile->SetParent(field, false);
    tile->rect.anchorMin = {0, 0};
    tile->rect.anchorMax = {1, 1};
    tile->rect.pivot = {0.5f, 0.5f};
    tile->rect.anchoredPosition = {0, 0};
    // The anchors span the field, so the size is given as a difference: an inset of 2 makes a
    // 32-unit tile in a 36-unit field.
    tile->rect.sizeDelta = {-2 * inset, -2 * inset};
    tile->rect.localScale = {1, 1};
}

void DemoDraggable::OnBeginDrag(const ui::PointerEvent&) {
    ui::UIObject* tile = object();
    // Size and centre are read first, because the new parent and anchors change what sizeDelta and
    // the position mean.
    const ui::Vec2 size = tile->Size();
    const ui::Vec2 centre = tile->WorldPosition();
    tile->SetParent(dragLayer.Get(), true);
    tile->rect.anchorMin = tile->rect.anchorMax = {0, 0};
    tile->rect.sizeDelta = size;
    tile->SetWorldPosition(centre);
    ui::Tween::Scale(tile, {1.25f, 1.25f}, 0.12f).SetEase(ui::Ease::OutQuad);
    if (auto* shadow = tile->GetComponent<ui::Shadow>()) {
        shadow->offset = {0, -8};
        shadow->softness = 10;
    }
}

void DemoDraggable::OnDrag(const ui::PointerEvent& e) {
    ui::UIObject* tile = object();
    tile->SetWorldPosition(tile->WorldPosition() + e.delta);
}

void DemoDraggable::OnEndDrag(const ui::PointerEvent&) {
    ui::UIObject* tile = object();
    ui::UIObject* field = NearestField(tile->WorldPosition());
    if (!field) return;
    // Either object may be gone when the glide ends, so the callback holds references and a copy
    // of inset, not this.
    ui::ObjectRef tileRef = tile;
    ui::ObjectRef fieldRef = field;
    const float inset = this->inset;
    ui::Tween::Scale(tile, {1, 1}, 0.2f).SetEase(ui::Ease::OutQuad);
    ui::Tween::Move(tile, field->WorldPosition(), 0.2f).SetEase(ui::Ease::OutBack).SetOnComplete([tileRef, fieldRef, inset] {
        ui::UIObject* t = tileRef.Get();
        ui::UIObject* f = fieldRef.Get();
        if (!t || !f) return;
        SettleInto(t, f, inset);
        if (auto* shadow = t->GetComponent<ui::Shadow>()) {
            shadow->offset = {0, -2};
            shadow->softness = 3;
        }
    });
}

ui::UIObject* DemoDraggable::NearestField(ui::Vec2 world) const {
    ui::UIObject* best = nullptr;
    float bestDistance = 0;
    for (const ui::ObjectRef& ref : fields) {
        ui::UIObject* f = ref.Get();
        if (!f) continue;
        const float d = ui::Vec2::Distance(f->WorldPosition(), world);
        // On equal distances the earlier field in the list wins.
        if (!best || d < bestDistance) {
            best = f;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace demo
