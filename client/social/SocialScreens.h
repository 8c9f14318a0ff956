#pragma once
// Builds the social screens: the invitations, friends, search and contacts menus (list menus
// over the main dimmer), the chat window over the game view, the country picker, and the row
// templates they use ("PlayerComponent", "InvitesComponent", "UserMessage", "FriendMessage",
// "CountryItem").

#include <functional>

namespace ui {
class UIObject;
}

class ChatWindowController;
class ContactsListController;
class ContactsManager;
class CountryListController;
class FriendsListController;
class InvitesListController;
class SearchListController;

namespace social {

struct SocialScreens {
    ui::UIObject* invitesMenu = nullptr;
    ui::UIObject* friendsMenu = nullptr;
    ui::UIObject* searchMenu = nullptr;
    ui::UIObject* contactsMenu = nullptr;
    InvitesListController* invites = nullptr;
    FriendsListController* friends = nullptr;
    SearchListController* search = nullptr;
    ContactsListController* contactsList = nullptr;
    ContactsManager* contacts = nullptr;
    ChatWindowController* chat = nullptr;
};

struct SocialHosts {
    ui::UIObject* menus = nullptr;  // the list menus' parent (the menus manager's object)
    ui::UIObject* chat = nullptr;   // the chat window's parent (above the views)
    std::function<void(ui::UIObject* menu)> openListMenu;
    std::function<void()> closeListMenu;
};

void RegisterTemplates();
// The popup buttons "add_friend" (with its confirmation) and "remove_friend" (with the friends
// list's redraw).
void RegisterPopupActions();
SocialScreens BuildSocialScreens(const SocialHosts& hosts);
// A country picker (five rows, the middle one chosen) filling `parent`.
CountryListController* BuildCountryPicker(ui::UIObject* parent);

}  // namespace social
