/*
 * Turns a folder of vCard files into one list of contacts. ReadContacts checks Status, gathers and
 * sorts the matching files, parses each with ReadVCards, and hands its callback either the joined
 * list or an empty one with an error text. The folder path is the only state, so each call looks
 * at the disk afresh.
 */
#include "platform/device/AddressBook.h"

#include "platform/device/PlatformLog.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace device {

namespace fs = std::filesystem;

AddressBook::AddressBook(fs::path folder) : folder_(std::move(folder)) {}

fs::path AddressBook::DefaultFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask; with HOME=/home/a the result is
    // then /home/a/.local/share/quibbix/contacts, and without HOME it starts at the current
    // directory.
    if (data && *data && fs::path(data).is_absolute()) return fs::path(data) / "quibbix" / "contacts";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "quibbix" / "contacts";
}

AddressBook::AccessStatus AddressBook::Status() const {
    std::error_code ec;
    if (folder_.empty() || !fs::is_directory(folder_, ec)) return AccessStatus::Denied;
    // Listing the names needs read permission on the folder; opening the files in it needs search
    // permission.
    return ::access(folder_.c_str(), R_OK | X_OK) == 0 ? AccessStatus::Authorised : AccessStatus::Denied;
}

void AddressBook::RequestAccess(const std::function<void(AccessStatus)>& done) const {
    if (done) done(Status());
}

void AddressBook::ReadContacts(
    const std::function<void(std::vector<VCardContact> contacts, std::string error)>& done) const {
    if (!done) return;
    if (Status() != AccessStatus::Authorised) {
        done({}, "the contacts folder " + folder_.string() + " cannot be read");
        return;
    }
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        std::string ext = entry.path().extension().string();
        // tolower is undefined for negative char values, hence the unsigned char parameter.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if ((ext == ".vcf" || ext == ".vcard") && entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    if (ec) {
        done({}, "the contacts folder " + folder_.string() + " cannot be listed: " + ec.message());
        return;
    }
    // Directory order is unspecified; sorting keeps the order of contacts the same from run to
    // run.
    std::sort(files.begin(), files.end());
    std::vector<VCardContact> contacts;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            done({}, "cannot read " + file.string());
            return;
        }
        VCardReadResult read = ReadVCards(text, file.filename().string());
        for (const std::string& problem : read.problems) PlatformLog::Write("CONTACTS " + problem);
        for (VCardContact& contact : read.contacts) contacts.push_back(std::move(contact));
    }
    done(std::move(contacts), "");
}

}  // namespace device
