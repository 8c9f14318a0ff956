#pragma once
// The object trees of the sign-in views, each with its controller: the welcome view (the brand,
// sign up and log in, the legal links), sign-up (a user name), log-in (user name or e-mail and
// password, the forgotten-password link) and the password reset (an e-mail). Each is built
// inactive-ready under `parent` (the views manager's inactive views) and named as the views
// manager opens it.

namespace ui {
class UIObject;
}
class LoginView;
class ResetPasswordView;
class SignupView;
class WelcomeViewController;

namespace account {

WelcomeViewController* BuildWelcomeView(ui::UIObject* parent);    // "WelcomeView"
SignupView* BuildSignupView(ui::UIObject* parent);                // "SignupView"
LoginView* BuildLoginView(ui::UIObject* parent);                  // "LoginView"
ResetPasswordView* BuildResetPasswordView(ui::UIObject* parent);  // "ResetPasswordView"

}  // namespace account
