#pragma once
// Opens and closes the side menu and the list menus that lie over a view, with the main
// dimmer behind them, and carries the menu commands: rules page, forfeit/delete, add friend,
// language, how-to.

#include "client/time/SingleInstance.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <functional>
#include <map>
#include <string>

namespace ui {
class Label;
class UIObject;
}  // namespace ui

namespace core {
struct Game;
}

class MenusManager : public ui::Component, public SingleInstance<MenusManager> {
public:
    // The open match, answered by the game (its turn controller) for the game menu's entries;
    // null when no match is open.
    static std::function<const core::Game*()> openMatch;

    MenusManager();
    ~MenusManager() override;

    ui::UIObject* activeMenu = nullptr;
    ui::Label* versionsText = nullptr;
    ui::UIObject* mainDimmer = nullptr;  // the dimming layer behind menus
    std::string rulesAddress;            // a setting
    // Opens a full-screen web page (the native web view); set by the app.
    std::function<void(const std::string& url)> openWebPage;
    // Marks the tutorial as the plain (not the welcome) variant; set by the app.
    std::function<void()> howToPlain;
    // Menu commands that other parts of the app carry out (sharing, the support mail, the
    // change log), by name; set by the app.
    std::map<std::string, std::function<void()>> commands;
    // Adds a friend (the game menu's entry); set by the app to the social lists' call, which
    // confirms it. Unset: only "create/addFriend" is called.
    std::function<void(const std::string& friendId)> addFriend;

    void OpenMenu(ui::UIObject* whatMenu);
    void CloseMenu();
    void OpenListMenu(ui::UIObject* menu);
    void CloseListMenu();

    void OpenRules();
    void DeleteGame();
    void AddFriend();
    void OpenLanguageMenu();
    void OpenHowTo();
    // Closes the menu and runs the named command; an unknown name is logged.
    void Run(const std::string& command);

    // Switches the main dimmer, logging the change under "DIM" with its number.
    void SetMainDimmer(bool on, const std::string& logNumber);

private:
    engine::Routine OpenListMenuRoutine(ui::UIObject* menu);
};
