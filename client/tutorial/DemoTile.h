#pragma once
// A demonstration tile of the how-to-play board: what the tile is and the flags the slides set
// (the game's own tile record stays with the game; the overlay never plays a move).

#include "platform/ui/Component.h"

#include <array>

namespace ui {
class Label;
class UIObject;
}  // namespace ui

class DemoTile : public ui::Component {
public:
    ui::Label* tileTextNumber = nullptr;
    ui::UIObject* oNumber = nullptr;  // number face
    ui::UIObject* oJoker = nullptr;   // joker face
    int tileNumber = 0;               // 1..13; 0 for a joker
    int tileColor = 0;                // colour code
    int invNumber = 0;                // the field it was laid on
    int tileId = 0;
    std::array<bool, 4> jokerColor{true, true, true, true};
    bool isJoker = false;
    bool locked = false;
    bool onTable = false;
    bool isInactive = false;  // cannot be dragged
};
