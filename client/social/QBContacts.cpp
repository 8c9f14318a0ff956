/*
 * Builds a contact from an address book card, taking the letter from the first name alone and the
 * full name from whichever name parts the card has.
 */
#include "client/social/QBContacts.h"

#include "client/time/Utilities.h"
#include "platform/device/VCardReader.h"
#include "platform/ui/Utf8.h"

QBContacts QBContacts::FromCard(const device::VCardContact& card) {
    QBContacts contact;
    if (!card.firstName.empty()) {
        // Next gives the byte offset behind the first character, so a letter of several bytes,
        // such as "É" with two, is not cut apart.
        const std::size_t first = ui::utf8::Next(card.firstName, 0);
        contact.letter = Utilities::ToLower(card.firstName.substr(0, first));
    }
    if (!card.firstName.empty() && !card.lastName.empty()) contact.fullName = card.firstName + " " + card.lastName;
    else if (!card.firstName.empty() || !card.lastName.empty()) contact.fullName = card.firstName + card.lastName;
    else contact.fullName = card.formattedName;
    contact.emailAddresses = card.emailAddresses;
    contact.phoneNumbers = card.phoneNumbers;
    return contact;
}
