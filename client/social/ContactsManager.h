#pragma once
// The address-book contacts: read once per run from the device's address book (on the desktop
// the vCard files of a folder) and shown in the contacts menu. A contact names no account, so
// a tap on one opens the player's mail program (the desktop's mail composer) with an
// invitation to the game.

#include "client/time/SingleInstance.h"
#include "client/social/QBContacts.h"
#include "platform/device/AddressBook.h"
#include "platform/ui/Component.h"

#include <functional>
#include <memory>
#include <vector>

namespace device {
class DesktopPrograms;
}
namespace ui {
class UIObject;
}

class ContactsManager : public ui::Component, public SingleInstance<ContactsManager> {
public:
    device::AddressBook::AccessStatus status = device::AddressBook::AccessStatus::NotDetermined;
    std::vector<QBContacts> allContacts;
    ui::UIObject* contactsListMenu = nullptr;
    // The address book; the app gives the folder (the settings or the desktop's default).
    std::unique_ptr<device::AddressBook> addressBook;
    // Opens the contacts menu (set by the app: the menus' list-menu opening).
    std::function<void(ui::UIObject* menu)> openListMenu;
    // The desktop's programs the invitation mail is composed with (set by the app).
    device::DesktopPrograms* programs = nullptr;

    ContactsManager();
    ~ContactsManager() override;

    void ReadContacts();
    // The mail to a contact's first address, subject and body in the player's language.
    void InviteByMail(const QBContacts& contact);

private:
    void AccessResult(device::AddressBook::AccessStatus newStatus);
    void ReadFromBook();
    void OpenContactsMenu();
    void ExplainNoAccess();
};
