/*
 * Tracks the open menu in activeMenu and switches a dimmer along with it. OpenMenu and CloseMenu
 * use the menu's own animation, while OpenListMenu and CloseListMenu set up a scale animation on
 * it first. The entries that concern a match read it through openMatch, and questions to the
 * player go out as popups, whose buttons are answered by label elsewhere.
 */
#include "client/shell/MenusManager.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "core/Game.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupManager.h"
#include "client/time/QB.h"
#include "client/shell/TextOf.h"
#include "client/shell/Tweens.h"
#include "client/text/LanguageManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

std::function<const core::Game*()> MenusManager::openMatch;
MenusManager::MenusManager() : SingleInstance(this) {}

MenusManager::~MenusManager() = default;

void MenusManager::SetMainDimmer(bool on, const std::string& logNumber) {
    // The number tells the callers apart in the log: 5 and 6 are OpenMenu and CloseMenu, 7 and 8
    // the list menus.
    QB::Log("DIM", logNumber);
    if (ui::UIObject::Alive(mainDimmer)) mainDimmer->SetActive(on);
}

void MenusManager::OpenMenu(ui::UIObject* whatMenu) {
    if (!whatMenu) return;
    if (versionsText) {
        versionsText->text = "Quibbix v. " + (AppManager::instance ? AppManager::instance->friendlyAppVersion : std::string());
    }
    // Set before the object is activated, because a tween can start as its object is enabled.
    if (auto* tween = whatMenu->GetComponent<Tweens>()) tween->moveEnd = {0, 0};
    whatMenu->SetActive(true);
    activeMenu = whatMenu;
    SetMainDimmer(true, "5");
}

void MenusManager::CloseMenu() {
    // The menu may have been destroyed while it was open, so the pointer is checked before use.
    if (ui::UIObject::Alive(activeMenu)) {
        if (auto* tween = activeMenu->GetComponent<Tweens>()) {
            tween->AnimationStart();
        } else {
            activeMenu->SetActive(false);
        }
    }
    SetMainDimmer(false, "6");
    activeMenu = nullptr;
}

void MenusManager::OpenListMenu(ui::UIObject* menu) {
    if (menu) StartRoutine(OpenListMenuRoutine(menu));
}

engine::Routine MenusManager::OpenListMenuRoutine(ui::UIObject* menu) {
    // The routine resumes 0.4 s later, when the menu may be gone. The raw pointer is therefore not
    // used after the wait, and a destroyed menu ends the routine before the dimmer or activeMenu
    // is touched.
    ui::ObjectRef keep = menu;
    auto* group = menu->GetComponent<ui::CanvasGroup>();
    if (!group) group = menu->AddComponent<ui::CanvasGroup>();
    // Transparent until the wait is over; a menu without a tween gets its alpha back in the else
    // branch below.
    group->alpha = 0;
    co_await engine::Wait(0.4);
    ui::UIObject* m = keep.Get();
    if (!m) co_return;
    SetMainDimmer(true, "7");
    activeMenu = m;
    if (auto* tween = m->GetComponent<Tweens>()) {
        tween->scale = true;
        tween->scaleStart = {1.2f, 1.2f};
        tween->scaleEnd = {1, 1};
        // The tween alternates between its states, so the state is set by hand and the direction
        // does not depend on how the last animation ended.
        tween->objectState = Tweens::AniState::CLOSED;
        tween->AnimationStart();
    } else {
        group->alpha = 1;
    }
    m->SetActive(true);
}

void MenusManager::CloseListMenu() {
    if (ui::UIObject::Alive(activeMenu)) {
        if (auto* tween = activeMenu->GetComponent<Tweens>()) {
            tween->scale = true;
            // The tween still holds the values from opening, so both ends are set again: 0.8 and 1
            // here, 1.2 and 1 there.
            tween->scaleStart = {0.8f, 0.8f};
            tween->scaleEnd = {1, 1};
            tween->objectState = Tweens::AniState::OPEN;
            tween->AnimationStart();
        } else {
            activeMenu->SetActive(false);
        }
    }
    SetMainDimmer(false, "8");
    activeMenu = nullptr;
}

void MenusManager::OpenRules() {
    const std::string lang = LanguageManager::instance ? LanguageManager::instance->currLang : "en";
    // The address is joined as it is, so it should not end in a slash; for English the result ends
    // in "/rules/?lang=en".
    if (openWebPage) openWebPage(rulesAddress + "/rules/?lang=" + lang);
}

void MenusManager::DeleteGame() {
    CloseMenu();
    // Both outcomes need the popup manager, and it is used below without another check.
    if (!PopupManager::Required()) return;
    const core::Game* game = openMatch ? openMatch() : nullptr;
    const DataManager* data = DataManager::instance;
    // whosTurn is optional and is tested before it is read. No match, no signed-in user or no turn
    // counts as not my turn, so the player gets the refusal instead of the forfeit question.
    const bool myTurn = game && data && data->thisUser && game->whosTurn && *game->whosTurn == data->thisUser->userId;
    PopupData pop;
    pop.delay = 0.5f;
    if (myTurn) {
        pop.id = "ForfeitGame";
        pop.headLine = TextOf("forfeit");
        pop.content = TextOf("sure_forfeit");
        // PopupActionManager acts on the label's text, so these keys decide what a tap does:
        // "yes_forfeit" leads to its Forfeit.
        pop.buttons = {TextOf("yes_forfeit"), TextOf("cancel")};
    } else {
        pop.id = "NotAllowedDeleteGame";
        pop.headLine = TextOf("delete_game");
        pop.content = TextOf("not_allowed_delete_game");
        pop.buttons = {TextOf("ok")};
    }
    PopupManager::instance->OpenPop(pop);
}

void MenusManager::AddFriend() {
    const core::Game* game = openMatch ? openMatch() : nullptr;
    const std::string oppId = game && game->oppId ? *game->oppId : std::string();
    if (addFriend) addFriend(oppId);  // the social lists' call, with its confirmation
    else BrainCloudInterface::CallCloudScript("create/addFriend", CloudScriptData{{"friendId", oppId}});
    CloseMenu();
}

void MenusManager::OpenLanguageMenu() {
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.type = PopupTypes::LANGUAGE;
    pop.id = "Language";
    pop.buttons = {TextOf("ok"), TextOf("ok"), TextOf("ok")};
    pop.delay = 0.5f;
    PopupManager::instance->OpenPop(pop);
}

void MenusManager::Run(const std::string& command) {
    // Closing comes first, so a command can open a menu of its own without losing it here; an
    // unknown command still closes the menu.
    CloseMenu();
    auto it = commands.find(command);
    // An entry with an empty function counts as unknown, since calling it would throw.
    if (it == commands.end() || !it->second) {
        QB::Log("MENU", "no command " + command);
        return;
    }
    it->second();
}

void MenusManager::OpenHowTo() {
    // The variant has to be chosen before ShowHowTo opens the tutorial.
    if (howToPlain) howToPlain();
    if (AppManager::instance) AppManager::instance->ShowHowTo(0.5f);
    CloseMenu();
}
