/*
 * Derives a field's tile record from its child objects and looks up that tile's component, giving
 * null when the tile or its TileController is absent.
 */
#include "client/game/FieldController.h"

#include "client/game/TileController.h"
#include "platform/ui/UIObject.h"

void FieldController::RefreshFromChildren() {
    ui::UIObject* self = object();
    if (!self || self->childCount() == 0) {
        thisTile.Reset();
        isTaken = false;
        return;
    }
    thisTile = self->GetChild(0);
    isTaken = true;
}

TileController* FieldController::ThisTileController() const {
    ui::UIObject* tile = thisTile.Get();
    return tile ? tile->GetComponent<TileController>() : nullptr;
}
