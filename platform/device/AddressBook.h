#pragma once
// The device's address book on the desktop: the contacts are the vCard files (*.vcf, *.vcard)
// of one folder, `$XDG_DATA_HOME/quibbix/contacts/` (`~/.local/share/quibbix/contacts/`) unless
// the settings name another. Access is "authorised" when the folder exists and can be read,
// "denied" otherwise; a desktop never asks, so the status is never "not determined" and a
// request for access answers with the status as it is.
//
// The callbacks run before the call returns (reading a folder of cards takes no time worth a
// thread). A card that cannot be read is skipped and logged to the platform log; a file that
// cannot be opened is an error of the whole read.

#include "platform/device/VCardReader.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace device {

class AddressBook {
public:
    enum class AccessStatus { NotDetermined, Restricted, Denied, Authorised };

    explicit AddressBook(std::filesystem::path folder);
    // The folder of the desktop's address book: `$XDG_DATA_HOME/quibbix/contacts`, or
    // `$HOME/.local/share/quibbix/contacts`.
    static std::filesystem::path DefaultFolder();

    const std::filesystem::path& folder() const { return folder_; }
    AccessStatus Status() const;
    void RequestAccess(const std::function<void(AccessStatus)>& done) const;
    // Every card of every file, files in name order; `error` is "" on success.
    void ReadContacts(const std::function<void(std::vector<VCardContact> contacts, std::string error)>& done) const;

private:
    std::filesystem::path folder_;
};

}  // namespace device
