#pragma once
// The record of one tile object: what the tile is and the play flags that the board, the
// validator, the board check and drag and drop read and write.

#include <array>

#include "platform/ui/Component.h"

namespace ui {
class Label;
class UIObject;
}  // namespace ui

class TileController : public ui::Component {
public:
    ui::Label* tileTextNumber = nullptr;  // shows the number
    int tileNumber = 0;                   // 1..13; 0 for a joker until the validator infers it
    int tileColor = 0;                    // colour code
    int tileId = 0;                       // 0: no id handed out yet
    int invNumber = 0;                    // the place the tile was last put on
    std::array<bool, 4> jokerColor{true, true, true, true};  // possible colours
    bool isPlaced = false;                // lies on a board field
    bool onTable = false;                 // was on the board when the turn began
    bool locked = false;                  // cannot be picked up
    bool isJoker = false;
    bool fromPlayer = false;              // came from this player's rack this turn
    bool readyForSwap = false;
    bool isShaking = false;
    ui::UIObject* oNumber = nullptr;      // number face
    ui::UIObject* oJoker = nullptr;       // joker face
    ui::UIObject* parent = nullptr;

    // A tap during the exchange selection: chooses the tile or gives it up again.
    void ActivateDeactivateTile();

    // The number on the tile's label read back as an integer; 0 when the label is missing or
    // shows no number (a joker).
    int ShownNumber() const;

    // The tile lying on a field object: its child 0, when that child is a tile.
    static TileController* OnField(const ui::UIObject* field);
};
