/*
 * Reads the device's contacts on request, opens their menu, and composes invitation mails.
 * ReadContacts goes straight to the menu if contacts are held; otherwise it checks access, asks
 * for it if undecided, and then either reads the book or explains the refusal in a popup. Both the
 * permission request and the reading finish in callbacks on this object, so the menu opens from
 * the last callback and not from ReadContacts itself.
 */
#include "client/social/ContactsManager.h"

#include "client/backend/DataManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/QB.h"
#include "client/shell/TextOf.h"
#include "client/social/ContactsListController.h"
#include "client/text/TextTemplates.h"
#include "platform/device/MailComposer.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/UIObject.h"

ContactsManager::ContactsManager() : SingleInstance(this) {}

ContactsManager::~ContactsManager() = default;

using Access = device::AddressBook::AccessStatus;

// The test is for a non-empty list, so an address book that yielded no contacts is read again on
// the next call.
void ContactsManager::ReadContacts() {
    if (!allContacts.empty()) {
        OpenContactsMenu();
        return;
    }
    if (!addressBook) return;
    status = addressBook->Status();
    if (status == Access::NotDetermined) {
        addressBook->RequestAccess([this](Access s) { AccessResult(s); });
        return;
    }
    if (status == Access::Authorised) ReadFromBook();
    else ExplainNoAccess();
}

void ContactsManager::AccessResult(Access newStatus) {
    status = newStatus;
    if (status == Access::Authorised) ReadFromBook();
    else ExplainNoAccess();
}

// Called only once access is Authorised, with addressBook set. An error is logged and leaves both
// the list and the menu as they were; an empty result still opens the menu.
void ContactsManager::ReadFromBook() {
    addressBook->ReadContacts([this](std::vector<device::VCardContact> cards, std::string error) {
        if (!error.empty()) {
            device::PlatformLog::Write("Request to read contacts failed with error. Error: " + error);
            return;
        }
        for (const auto& card : cards) allContacts.push_back(QBContacts::FromCard(card));
        OpenContactsMenu();
    });
}

void ContactsManager::OpenContactsMenu() {
    // Refreshed first, so that the menu opens with the current rows.
    if (ContactsListController::instance) ContactsListController::instance->Refresh();
    if (openListMenu && contactsListMenu) openListMenu(contactsListMenu);
}

// The contacts menu stays shut without access; the popup says where the contacts are read from.
void ContactsManager::ExplainNoAccess() {
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.id = "ContactsDenied";
    pop.headLine = TextOf("contacts_denied");
    pop.content = TextOf("contacts_denied_text") + "\n" + (addressBook ? addressBook->folder().string() : "");
    pop.buttons = {TextOf("ok")};
    PopupManager::instance->OpenPop(pop);
}

// Does nothing for a contact without an e-mail address; otherwise the first address is used.
void ContactsManager::InviteByMail(const QBContacts& contact) {
    if (contact.emailAddresses.empty()) return;
    const DataManager* dm = DataManager::instance;
    const std::string own = dm && dm->thisUser ? dm->thisUser->userName : "";
    device::Mail mail;
    mail.to = contact.emailAddresses.front();
    mail.subject = TextOf("invite_mail_subject");
    mail.body = text::Fill(TextOf("invite_mail_body"), text::kUserName, own);
    QB::Log("CONTACTS", "mail invitation");
    // Leaves early only if the composer reports success; unset programs take the same way out as a
    // refused mail, down to the popup.
    if (programs && device::MailComposer(*programs).Show(mail)) return;
    // No mail program, or an address the composer refuses: the popup says so and names the
    // address, so the player can write from elsewhere.
    device::PlatformLog::Write("The mail invitation could not be opened: no mail program, or an address it refuses");
    if (!PopupManager::instance) return;
    PopupData pop;
    pop.id = "InviteMailFailed";
    pop.headLine = TextOf("contacts");
    pop.content = TextOf("invite_mail_failed") + "\n" + mail.to;
    pop.buttons = {TextOf("ok")};
    PopupManager::instance->OpenPop(pop);
}
