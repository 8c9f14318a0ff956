#pragma once
// Builds the client's screens: the background, the views (splash, welcome, sign-up, log-in,
// reset password, and the main view's frame) under the views manager, the main dimmer, the
// popup layer and the loading indicator, and wires the controllers' fields.

#include <string>

namespace ui {
class UIObject;
}
class BCAuthenticator;
class LoginView;
class MenusManager;
class PopupManager;
class ResetPasswordView;
class SignupView;
class ViewsManager;
class WelcomeViewController;

namespace scene {

struct Screens {
    ViewsManager* views = nullptr;
    MenusManager* menus = nullptr;
    PopupManager* popups = nullptr;
    BCAuthenticator* authenticator = nullptr;  // on an inactive object: switched on after the first texts
    SignupView* signup = nullptr;
    LoginView* login = nullptr;
    ResetPasswordView* resetPassword = nullptr;
    WelcomeViewController* welcome = nullptr;
    ui::UIObject* mainSpinner = nullptr;
    ui::UIObject* sideMenu = nullptr;
};

// Where the screens go. Views, menus and the authenticator go under `views`; the popup objects
// under `popups`, filling `popupManager` when given (else one is made on the layer). A splash
// or loading indicator given is used as it is; when absent, one is built.
struct ScreenHosts {
    ui::UIObject* views = nullptr;
    ui::UIObject* popups = nullptr;
    PopupManager* popupManager = nullptr;
    ui::UIObject* splash = nullptr;
    ui::UIObject* spinner = nullptr;
};

Screens BuildScreens(const ScreenHosts& hosts);
// Everything under `root` (the 640 x 1136 layout), with its own splash and loading indicator.
Screens BuildScreens(ui::UIObject* root);

}  // namespace scene
