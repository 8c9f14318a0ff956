/*
 * Checks the typed address and, if it is valid, hands the webhook page with the address as its
 * email query value to openResetView. Either way a popup, filled by the branch taken, is opened
 * last.
 */
#include "client/account/ResetPasswordView.h"

#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/time/Utilities.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/InputField.h"

std::string ResetPasswordView::EncodeQueryValue(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Reading the bytes as unsigned keeps c >> 4 within 0 to 15 for bytes above 127: é in UTF-8,
    // 0xC3 0xA9, becomes %C3%A9.
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            // '@' is 0x40, so its halves 4 and 0 give %40; a '+' becomes %2B and cannot be read as
            // a space.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void ResetPasswordView::ResetPassword() {
    const std::string address = email ? email->text() : std::string();
    PopupData pop;
    if (Utilities::emailIsValid(address)) {
        if (openResetView) {
            openResetView(passwordResetWebhookUrl + "?email=" + EncodeQueryValue(address));
        } else {
            device::PlatformLog::Write("ResetPasswordView: no web view to open the reset page in");
        }
        pop.id = "resetPop";
        pop.headLine = TextOf("reset_password");
        pop.content = TextOf("reset_password_success");
        pop.delay = 0.5f;
    } else {
        pop.id = "EmailError";
        pop.headLine = TextOf("email_error");
        pop.content = TextOf("email_update_error");
        pop.delay = 0.3f;
    }
    pop.buttons = {TextOf("ok")};
    if (PopupManager* popups = PopupManager::Required()) popups->OpenPop(pop);
}
