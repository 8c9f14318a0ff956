#pragma once
// One contact of the device's address book, as the contacts list shows it.

#include <string>
#include <vector>

namespace device {
struct VCardContact;
}

class QBContacts {
public:
    std::string letter;    // the first character of the first name, lower case ("" without one)
    std::string fullName;  // first name, one blank, last name (either may be missing)
    std::vector<std::string> emailAddresses;
    std::vector<std::string> phoneNumbers;

    bool operator==(const QBContacts&) const = default;

    // A card without a first or last name takes its formatted name (FN) as the full name.
    static QBContacts FromCard(const device::VCardContact& card);
};
