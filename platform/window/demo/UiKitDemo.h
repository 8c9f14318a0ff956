#pragma once
// The toolkit's showcase screen: a 15 x 15 board with a few tiles, a tile to drag that snaps
// to the nearest field, a button that starts a tween, a snapping recycling list of 200 rows,
// text fields and rich text.

#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/ObjectRef.h"

namespace ui {
class Button;
class InputField;
class Label;
class RecyclingListView;
class UIObject;
}  // namespace ui

namespace demo {

struct Palette {
    static constexpr ui::Color Background{0.106f, 0.122f, 0.153f};   // #1B1F27
    static constexpr ui::Color Panel{0.133f, 0.157f, 0.200f};        // #222833
    static constexpr ui::Color Field{0.180f, 0.208f, 0.259f};        // #2E3542
    static constexpr ui::Color FieldCentre{0.212f, 0.278f, 0.310f};  // #36474F
    static constexpr ui::Color Ink{0.925f, 0.902f, 0.855f};          // #ECE6DA
    static constexpr ui::Color Muted{0.541f, 0.576f, 0.639f};        // #8A93A3
    static constexpr ui::Color Accent{0.310f, 0.702f, 0.663f};       // #4FB3A9
    static constexpr ui::Color TileFace{0.957f, 0.922f, 0.867f};     // #F4EBDD
    static constexpr ui::Color Red{0.851f, 0.325f, 0.310f};          // #D9534F
    static constexpr ui::Color Blue{0.231f, 0.490f, 0.847f};         // #3B7DD8
    static constexpr ui::Color Yellow{0.839f, 0.584f, 0.098f};       // #D69519
    static constexpr ui::Color Green{0.247f, 0.639f, 0.420f};        // #3FA36B
    static constexpr ui::Color Joker{0.541f, 0.361f, 0.749f};        // #8A5CBF
};

class UiKitDemo {
public:
    static constexpr int kBoardSize = 15;
    static constexpr int kListRows = 200;

    // Builds the screen under the current scene's root.
    UiKitDemo();

    std::vector<ui::ObjectRef> fields;  // row-major, 225
    ui::ObjectRef dragTile;
    ui::ObjectRef shuffleButton;
    ui::ObjectRef list;
    ui::ObjectRef nameField;
    ui::ObjectRef nearestLabel;
    int nearestRow = -1;

    // Lays a numbered tile on a field (number 0: a joker).
    static ui::UIObject* MakeTile(ui::UIObject* field, int number, ui::Color colour);

private:
    void BuildHeader(ui::UIObject* root);
    void BuildBoard(ui::UIObject* root);
    void BuildList(ui::UIObject* root);
    void BuildForm(ui::UIObject* root);
    void Shuffle();
    std::vector<ui::ObjectRef> boardTiles_;
};

}  // namespace demo
