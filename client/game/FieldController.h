#pragma once
// The bookkeeping of one board or rack field. A tile lies on a field when the tile object is
// the field's only child; `isTaken` and `thisTile` are refreshed from the children by the
// unlock operations and the validator, so they may lag behind a move until then.

#include "platform/ui/Component.h"
#include "platform/ui/ObjectRef.h"

namespace ui {
class UIObject;
}

class TileController;

class FieldController : public ui::Component {
public:
    bool isField = false;   // true for board fields
    bool isTaken = false;   // the field holds a tile
    ui::ObjectRef thisTile; // the tile object lying on the field, or none
    ui::UIObject* frame = nullptr;  // highlight frame
    int fieldId = 0;        // board place or rack place

    // Sets `thisTile` and `isTaken` from the children (child 0 is the tile).
    void RefreshFromChildren();
    // The tile component of `thisTile`, or null.
    TileController* ThisTileController() const;
};
