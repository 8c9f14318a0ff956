/*
 * Connects the chat, friends, invitations, search and contacts screens to the board, the menus and
 * the main view by filling in callbacks and button listeners. Callbacks that reach a single
 * instance look it up when they run and do nothing if it is absent, while the menus manager is
 * captured directly. Both functions expect the objects they join to exist already.
 */
#include "client/app/SocialWiring.h"

#include "client/game/BoardViewController.h"
#include "client/lobby/ActionMenuController.h"
#include "client/lobby/MainViewController.h"
#include "client/time/AppStatics.h"
#include "client/shell/MenusManager.h"
#include "client/shell/ViewsManager.h"
#include "client/social/ChatWindowController.h"
#include "client/social/ContactsListController.h"
#include "client/social/ContactsManager.h"
#include "client/social/FriendsListController.h"
#include "client/social/InvitesListController.h"
#include "client/social/SearchListController.h"
#include "client/social/SocialScreens.h"
#include "platform/device/AddressBook.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIObject.h"

namespace app_wiring {

// Does nothing unless both the board and the chat window exist. Each call adds another listener to
// the chat button, so run it once per board.
void WireChat() {
    BoardViewController* board = BoardViewController::instance;
    ChatWindowController* chat = ChatWindowController::instance;
    if (!board || !chat) return;
    chat->hideChatBadge = [] {
        if (BoardViewController::instance && BoardViewController::instance->chatBadge)
            BoardViewController::instance->chatBadge->SetActive(false);
    };
    if (board->chatButton) board->chatButton->onClick.AddListener([] {
        if (ChatWindowController::instance) ChatWindowController::instance->Open();
    });
}

// The callbacks keep the raw menus pointer, so it must be non-null and outlive the screens built
// here.
social::SocialScreens WireSocial(MenusManager* menus, ui::UIObject* overViews, const std::string& contactsFolder,
                                 device::DesktopPrograms* programs) {
    social::SocialHosts hosts;
    hosts.menus = menus->object();
    hosts.chat = overViews;
    hosts.openListMenu = [menus](ui::UIObject* menu) { menus->OpenListMenu(menu); };
    hosts.closeListMenu = [menus] { menus->CloseListMenu(); };
    social::SocialScreens s = social::BuildSocialScreens(hosts);

    // An empty folder setting selects the address book's default folder; any other value is used
    // as the path as given.
    s.contacts->addressBook = std::make_unique<device::AddressBook>(
        contactsFolder.empty() ? device::AddressBook::DefaultFolder() : std::filesystem::path(contactsFolder));
    s.contacts->programs = programs;
    s.invites->refreshInvitesBadge = [] {
        if (MainViewController::instance) MainViewController::instance->RefreshInvites();
    };
    s.invites->refreshGamesList = [] {
        if (MainViewController::instance) MainViewController::instance->RefreshList();
    };
    menus->addFriend = [](const std::string& id) { FriendsListController::AddFriend(id); };

    // The lobby: the action menu's items and the invitations badge.
    ui::UIObject* mainView = ViewsManager::instance ? ViewsManager::instance->mainView : nullptr;
    // Without a views manager or a main view this part is skipped and the social screens are still
    // returned, so build the main view first if the lobby's items are to work.
    if (mainView) {
        if (auto* actions = mainView->GetComponent<ActionMenuController>()) {
            actions->openFriends = [menus, menu = s.friendsMenu] { menus->OpenListMenu(menu); };
            actions->openSearch = [menus, menu = s.searchMenu] { menus->OpenListMenu(menu); };
            actions->openContacts = [] {
                if (ContactsManager::instance) ContactsManager::instance->ReadContacts();
            };
        }
        if (ui::UIObject* badge = mainView->FindDescendant("InvitesBadge")) {
            auto* button = badge->GetComponent<ui::Button>();
            // A button already on the badge is reused; one is added only when it has none.
            if (!button) button = badge->AddComponent<ui::Button>();
            button->onClick.AddListener([menus, menu = s.invitesMenu] { menus->OpenListMenu(menu); });
        }
    }
    return s;
}

}  // namespace app_wiring
