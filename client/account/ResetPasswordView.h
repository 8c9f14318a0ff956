#pragma once
// The reset-password view: the player's e-mail address opens the backend's reset page.

#include "platform/ui/Component.h"

#include <functional>
#include <string>

namespace ui {
class InputField;
}

class ResetPasswordView : public ui::Component {
public:
    ui::InputField* email = nullptr;
    // Opens the reset page in the in-app web view; set by the app.
    std::function<void(const std::string& url)> openResetView;

    void SetWebhookUrl(std::string url) { passwordResetWebhookUrl = std::move(url); }
    void ResetPassword();

    // `text` percent-encoded as a query value (unreserved characters stay).
    static std::string EncodeQueryValue(const std::string& text);

private:
    std::string passwordResetWebhookUrl;  // a setting, never shown
};
