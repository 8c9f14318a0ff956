#pragma once
// Puts the social lists and the chat into the app: builds their screens and connects them to
// the lobby (the action menu's friends, search and contacts items, the invitations badge), the
// game view (its Chat button and unread badge), the popup actions (adding and removing
// friends) and the address book of the settings.

#include <string>

namespace ui {
class UIObject;
}
class MenusManager;
namespace device {
class DesktopPrograms;
}

namespace social {
struct SocialScreens;
}

namespace app_wiring {

// `menusRoot`: the menus manager's object; `overViews`: where the chat window goes (above the
// views, below the popups); `programs`: the desktop's programs the contacts' invitation mail is
// composed with.
social::SocialScreens WireSocial(MenusManager* menus, ui::UIObject* overViews, const std::string& contactsFolder,
                                 device::DesktopPrograms* programs);
// The game view's Chat button opens the chat window, which hides its unread badge.
void WireChat();

}  // namespace app_wiring
