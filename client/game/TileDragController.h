#pragma once
// The drag side of a tile object: press, drag and release, the choice of the field a tile may
// go to, making room on the rack, the drop, the joker swap and the Play button after a drop.
// Also the tile's size animation and glow.

#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/PointerEvents.h"

namespace ui {
class Image;
class UIObject;
}  // namespace ui

class FieldController;
class TileController;

class TileDragController : public ui::Component,
                           public ui::IPointerDownHandler,
                           public ui::IDragHandler,
                           public ui::IPointerUpHandler {
public:
    bool isJokerSwap = false;               // the current drop replaces a board joker
    bool isInactive = false;                // set by the game view: laid out off turn
    TileController* jokerTile = nullptr;    // the joker being replaced
    FieldController* startParent = nullptr; // the field the tile was lifted from
    FieldController* lockedField = nullptr; // the board field of the joker being replaced
    FieldController* savedField = nullptr;  // the nearest field during the drag
    FieldController* closetsField = nullptr;

    // The nearest field the tile may go to, or null; sets `isJokerSwap`, `lockedField` and
    // `jokerTile` for the winner.
    FieldController* FindCandidate(ui::Vec2 tilePosition);

    void OnPointerDown(const ui::PointerEvent& e) override;
    void OnDrag(const ui::PointerEvent& e) override;
    void OnPointerUp(const ui::PointerEvent& e) override;

    // Shows the Play button when tiles have left the rack, hides it otherwise.
    static void SetPlayButtonState();
    engine::Routine TileTween(float delay, float size);
    engine::Routine MoveInvTween(int index1, int index2, FieldController* from, FieldController* to,
                                 TileController* tile);
    engine::Routine JokerTween(float delay);
    static engine::Routine ResetButtonState();

    // The rack places that slide to make room when a tile is dropped on occupied place `p` of
    // a rack whose taken places are `taken`: the places moved, in order, and the step (-1
    // left, +1 right); an empty list when nothing moves.
    struct RoomMove {
        std::vector<int> places;
        int step = 0;
    };
    static RoomMove MakeRoom(int p, const std::vector<bool>& taken);

private:
    TileController* Tile() const;
    bool Blocked() const;
};

class TileScaleController : public ui::Component {
public:
    float speed = 5;  // the animation runs 1 / speed seconds
    // Stops a running size animation and starts one towards width and height `size`.
    void Animate(float size);

private:
    int tween_ = 0;
};

class TileGlowController : public ui::Component {
public:
    ui::Image* thisGlow = nullptr;
    int tweenid = 0;
    bool isTweening = false;

    void StartGlow();
    void StopGlow();
    void StartErrorGlow();
};
