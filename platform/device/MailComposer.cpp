/*
 * Opens a filled-in mail by starting one of two desktop programs. Show refuses an unsuitable
 * recipient first, then tries xdg-email with the fields as they are, and falls back to xdg-open
 * with the single string from MailtoAddress. Only that fallback goes through percent-encoding and
 * CR LF conversion.
 */
#include "platform/device/MailComposer.h"

#include "platform/device/DesktopPrograms.h"

namespace device {

std::string PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 127: "é" in UTF-8 (C3 A9)
    // becomes "%C3%A9".
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {

// Mail bodies end their lines with CR LF (RFC 6068).
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "\n" that already follows a "\r" gets no second one.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// An address may not be taken for an option of the program, nor carry a second header.
bool PlainAddress(const std::string& to) {
    if (to.empty() || to.front() == '-') return false;
    for (char c : to)
        if (c == '?' || c == '&' || c == '\r' || c == '\n' || c == ' ') return false;
    return true;
}

}  // namespace

std::string MailComposer::MailtoAddress(const Mail& mail) {
    // A literal "%" is already "%25" here, so "%40" can only be an encoded "@". Subject and body
    // are appended after the replacement and keep theirs encoded.
    std::string address = "mailto:" + PercentEncode(mail.to);
    // The "@" of the address stays readable.
    for (std::size_t at = address.find("%40"); at != std::string::npos; at = address.find("%40"))
        address.replace(at, 3, "@");
    return address + "?subject=" + PercentEncode(mail.subject) + "&body=" + PercentEncode(WithCrLf(mail.body));
}

bool MailComposer::CanSendMail() const { return programs_.Has("xdg-email") || programs_.Has("xdg-open"); }

bool MailComposer::Show(const Mail& mail) {
    if (!PlainAddress(mail.to)) return false;
    if (programs_.Has("xdg-email") &&
        programs_.Start("xdg-email", {"--utf8", "--subject", mail.subject, "--body", mail.body, mail.to}))
        return true;
    return programs_.Has("xdg-open") && programs_.Start("xdg-open", {MailtoAddress(mail)});
}

}  // namespace device
