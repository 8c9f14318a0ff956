#pragma once
// A tile that follows the finger and, when let go, glides to the nearest field and settles
// there.

#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/ObjectRef.h"
#include "platform/ui/PointerEvents.h"

namespace demo {

class DemoDraggable : public ui::Component,
                      public ui::IBeginDragHandler,
                      public ui::IDragHandler,
                      public ui::IEndDragHandler {
public:
    std::vector<ui::ObjectRef> fields;  // where it may land
    ui::ObjectRef dragLayer;            // drawn above everything while dragged
    float inset = 2;                    // gap between tile and field edge when settled

    void OnBeginDrag(const ui::PointerEvent& e) override;
    void OnDrag(const ui::PointerEvent& e) override;
    void OnEndDrag(const ui::PointerEvent& e) override;

    // The field whose centre is nearest to a world point (null when there are none).
    ui::UIObject* NearestField(ui::Vec2 world) const;
    // Makes the tile fill its field (minus the inset), as it rests after a drop.
    static void SettleInto(ui::UIObject* tile, ui::UIObject* field, float inset);
};

}  // namespace demo
