#pragma once
// The desktop's mail composer: a new mail with its recipient, subject and body opens in the
// player's mail program through `xdg-email`; where that fails (not installed, or no mail program
// set), `xdg-open` is given the same mail as a "mailto:" address. The programs are started
// directly (no shell), on a background thread, so the app never waits for the mail program.
//
// Tests replace the launcher to record the commands instead of running them.

#include <functional>
#include <string>
#include <vector>

namespace device {

struct MailDraft {
    std::string to;
    std::string subject;
    std::string body;
};

class DesktopMail {
public:
    // The commands to try, in order, until one exits with 0.
    using Launcher = std::function<void(const std::vector<std::vector<std::string>>& commands)>;

    // "mailto:" with the address and the subject and body percent-encoded (RFC 6068).
    static std::string MailtoAddress(const MailDraft& draft);
    static std::vector<std::vector<std::string>> Commands(const MailDraft& draft);

    // Opens the draft in the mail program. False (and nothing started) without a recipient.
    static bool Compose(const MailDraft& draft);

    // Replaces the launcher (nullptr: the real one); returns the one it replaced.
    static Launcher SetLauncher(Launcher launcher);
};

}  // namespace device
