#pragma once
// The welcome view's own buttons: into the app, and the privacy policy and terms pages.

#include "platform/ui/Component.h"

#include <functional>
#include <string>

class WelcomeViewController : public ui::Component {
public:
    std::string privacyAddress;  // settings
    std::string termsAddress;
    // Opens a page in the in-app web view; set by the app.
    std::function<void(const std::string& url)> openWebView;

    void OpenApp();
    void OpenPrivacy();
    void OpenTerms();
};
