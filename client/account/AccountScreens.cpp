/*
 * Builds the four views a player meets before being signed in. Each builder makes a named view
 * under the given parent, adds its controller, then adds the widgets and connects them to it.
 * Input fields are stored in the controller's members, and submitting a field or pressing the main
 * button calls the controller. Moves between views go by name through OpenViewNamed, so those
 * strings have to match the names given to MakeView.
 */
#include "client/account/AccountScreens.h"

#include "client/account/LoginView.h"
#include "client/account/ResetPasswordView.h"
#include "client/account/SignupView.h"
#include "client/account/WelcomeViewController.h"
#include "client/scene/ViewKit.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

namespace account {

using namespace scene;

namespace {

// The night brand block: the game's mark, the name and the tagline.
void Brand(ui::UIObject* view) {
    ui::UIObject* brand = BandTop(view->AddChild("Brand"), 330, 660, 0);
    Card(brand, Palette::Night, 0);
    Hand(brand, 250, 88);
    Text(PlaceTop(brand->AddChild("Wordmark"), 420, 560, 100), "Quibbix", 72, Palette::NightText,
         ui::TextAnchor::MiddleCenter, true);
    Keyed(BandTop(brand->AddChild("Tagline"), 540, 120, 56), "welcome_tagline", 26, Palette::NightSecondary);
}

// Sign up (primary) and log in (secondary).
void WelcomeButtons(ui::UIObject* view) {
    // The callbacks capture nothing: they name the view to open, so neither builder has to know
    // the other's objects or run first.
    KeyedButton(BandTop(view->AddChild("SignupButton"), 770, 88, kMargin), "sign_up", ButtonKind::Primary,
                [] { OpenViewNamed("SignupView"); });
    KeyedButton(BandTop(view->AddChild("LoginButton"), 874, 88, kMargin), "log_in", ButtonKind::Secondary,
                [] { OpenViewNamed("LoginView"); });
}

// The privacy policy and the terms, side by side at the bottom.
void LegalLinks(ui::UIObject* view, WelcomeViewController* controller) {
    ui::UIObject* links = BandTop(view->AddChild("Links"), 1060, 56, kMargin);
    ui::UIObject* privacy = links->AddChild("Privacy");
    // The anchors split the row at its middle, 0 to 0.5 here and 0.5 to 1 for the terms; the
    // negative sizeDelta makes each link narrower than its half, so the two do not touch.
    privacy->rect.anchorMin = {0, 0};
    privacy->rect.anchorMax = {0.5f, 1};
    privacy->rect.sizeDelta = {-8, 0};
    Link(privacy, "privacy_policy", 20, Palette::Muted, [controller] { controller->OpenPrivacy(); });
    ui::UIObject* terms = links->AddChild("Terms");
    terms->rect.anchorMin = {0.5f, 0};
    terms->rect.anchorMax = {1, 1};
    terms->rect.sizeDelta = {-8, 0};
    Link(terms, "terms", 20, Palette::Muted, [controller] { controller->OpenTerms(); });
}

// `key` is a text key, like those given to the buttons, not the text to show.
ui::Label* Intro(ui::UIObject* view, const std::string& key) {
    return Keyed(BandTop(view->AddChild("Info"), 240, 150, kMargin), key, 26, Palette::Muted, ui::TextAnchor::MiddleLeft);
}

}  // namespace

WelcomeViewController* BuildWelcomeView(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "WelcomeView");
    // Created before the children because the legal links capture the pointer. It belongs to the
    // same view as they do, and they call it without a check.
    auto* controller = view->AddComponent<WelcomeViewController>();
    Brand(view);
    WelcomeButtons(view);
    LegalLinks(view, controller);
    return controller;
}

SignupView* BuildSignupView(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "SignupView");
    auto* controller = view->AddComponent<SignupView>();
    Header(view, "sign_up");
    Intro(view, "sign_up_info");
    controller->userNameField = Field(view, "UserName", 400, "user_name", false);
    controller->userNameField->characterLimit = 24;
    // Submitting the field and pressing the button take the same path. The submitted text is
    // ignored here, so the controller has to get the name from `userNameField`.
    controller->userNameField->onSubmit.AddListener([controller](const std::string&) { controller->Createuser(); });
    KeyedButton(BandTop(view->AddChild("CreateButton"), 548, 88, kMargin), "create_player", ButtonKind::Primary,
                [controller] { controller->Createuser(); });
    return controller;
}

LoginView* BuildLoginView(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "LoginView");
    auto* controller = view->AddComponent<LoginView>();
    Header(view, "log_in");
    controller->username = Field(view, "UserName", 250, "username_or_email", false);
    controller->password = Field(view, "Password", 396, "password", true);
    // Either field submits the whole form, so Login can be called while the other one is still
    // empty.
    controller->username->onSubmit.AddListener([controller](const std::string&) { controller->Login(); });
    controller->password->onSubmit.AddListener([controller](const std::string&) { controller->Login(); });
    KeyedButton(BandTop(view->AddChild("LoginButton"), 548, 88, kMargin), "log_in", ButtonKind::Primary,
                [controller] { controller->Login(); });
    Link(BandTop(view->AddChild("ForgotButton"), 652, 64, kMargin), "forgot_password", 24, Palette::Primary,
         [] { OpenViewNamed("ResetPasswordView"); });
    return controller;
}

// Reached from the log-in view's forgotten-password link, which opens it by this name.
ResetPasswordView* BuildResetPasswordView(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "ResetPasswordView");
    auto* controller = view->AddComponent<ResetPasswordView>();
    Header(view, "reset_password");
    Intro(view, "reset_password_info");
    // The controller's field must be assigned before the listener is added through it.
    controller->email = Field(view, "Email", 400, "email", false);
    controller->email->onSubmit.AddListener([controller](const std::string&) { controller->ResetPassword(); });
    KeyedButton(BandTop(view->AddChild("ResetButton"), 548, 88, kMargin), "reset_password", ButtonKind::Primary,
                [controller] { controller->ResetPassword(); });
    return controller;
}

}  // namespace account
