#pragma once
// The drag side of a tile object. For now only the switch the game view sets: a board tile
// laid in an earlier turn cannot be dragged while it is not the player's turn.

#include "platform/ui/Component.h"

class TileDragController : public ui::Component {
public:
    bool isInactive = false;  // set: the tile does not follow the finger
};
