#pragma once
// The object trees of the lobby: the main view ("MainView" with its MainViewController: the top
// bar, the player header with the rank points, the games list and its rows, the action menu) and
// the side menu ("SideMenu": language, how to play, rules, the version) under the menus manager.

namespace ui {
class UIObject;
}
class MenusManager;

namespace lobby {

// The main view under `parent`; `menuButton` is the top bar's button that opens the side menu
// (the app wires it once the menus exist).
ui::UIObject* BuildMainView(ui::UIObject* parent, ui::UIObject*& menuButton);
ui::UIObject* BuildSideMenu(ui::UIObject* parent, MenusManager* menus);

}  // namespace lobby
