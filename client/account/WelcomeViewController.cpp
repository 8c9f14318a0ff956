#include "client/account/WelcomeViewController.h"

#include "client/shell/ViewsManager.h"

void WelcomeViewController::OpenApp() {
    if (ViewsManager::instance) ViewsManager::instance->OpenView("MainView");
}

void WelcomeViewController::OpenPrivacy() {
    if (openWebView) openWebView(privacyAddress);
}

void WelcomeViewController::OpenTerms() {
    if (openWebView) openWebView(termsAddress);
}
