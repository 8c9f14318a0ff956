/*
 * Leads from the welcome view into the main view or to a web page, using the page opener that the
 * app supplies.
 */
#include "client/account/WelcomeViewController.h"

#include "client/shell/ViewsManager.h"
#include "platform/device/PlatformLog.h"

void WelcomeViewController::OpenApp() {
    if (ViewsManager::instance) ViewsManager::instance->OpenView("MainView");
}

namespace {

// An unset std::function would throw when called, so the address is logged instead.
void Open(const std::function<void(const std::string&)>& openWebView, const std::string& url) {
    if (openWebView) {
        openWebView(url);
    } else {
        device::PlatformLog::Write("WelcomeViewController: no web view to open " + url);
    }
}

}  // namespace

void WelcomeViewController::OpenPrivacy() { Open(openWebView, privacyAddress); }

void WelcomeViewController::OpenTerms() { Open(openWebView, termsAddress); }
