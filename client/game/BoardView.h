#pragma once
// The game view ("BoardView"): the opponent's header, the headline with the waiting button,
// the 15 x 15 board, the 2 x 10 rack, the action buttons, the swap panel and the confetti
// layer, wired to BoardViewController, GameManager and BoardManager. Registers the "Field"
// and "Tile" templates. Built inactive among the views; ViewsManager.OpenView("BoardView") opens it.

namespace ui {
class UIObject;
}

class BoardViewController;

namespace scene {

// `views`: where the views manager keeps its inactive views; `canvas`: the app's canvas, which
// gets the win effects' layer.
BoardViewController* BuildBoardView(ui::UIObject* views, ui::UIObject* canvas);

}  // namespace scene
