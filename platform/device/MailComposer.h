#pragma once
// The mail composer of the desktop: the player's own mail program opens a new mail with the
// recipient, subject and body filled in. `xdg-email` is used where it is installed, otherwise
// `xdg-open` of a mailto: address (RFC 6068, every value percent-encoded).

#include <string>

namespace device {

class DesktopPrograms;

struct Mail {
    std::string to;
    std::string subject;
    std::string body;
};

class MailComposer {
public:
    explicit MailComposer(DesktopPrograms& programs) : programs_(programs) {}

    // A program that opens a mail is installed.
    bool CanSendMail() const;
    // Opens the composer; false when no program could be started.
    bool Show(const Mail& mail);

    // "mailto:to?subject=...&body=..." with the values percent-encoded (line ends as %0D%0A).
    static std::string MailtoAddress(const Mail& mail);

private:
    DesktopPrograms& programs_;
};

// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~).
std::string PercentEncode(const std::string& text);

}  // namespace device
