/*
 * Fills the form with the signed-in player's name and e-mail each time the popup is enabled,
 * checks what was typed on saving, and hands a valid form to BCAuthenticator. Attach must wire the
 * widgets first; after that OnEnable prepares a showing, and the buttons drive UpdateUser and
 * SkipThis. A save does not close the popup here, because the authenticator only learns the
 * outcome later, through its callbacks.
 */
#include "client/account/CreateUserPopComponent.h"

#include "client/account/BCAuthenticator.h"
#include "client/backend/DataManager.h"
#include "client/scene/PopupLayer.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewComponent.h"
#include "client/time/Utilities.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIObject.h"

namespace {

std::string TextIn(const ui::InputField* field) { return field ? field->text() : std::string(); }

void SetField(ui::InputField* field, const std::string& text) {
    if (field) field->SetText(text);
}

}  // namespace

std::string CreateUserPopComponent::FormError(const std::string& name, const std::string& password1,
                                              const std::string& password2, const std::string& emailText) {
    if (name.empty()) return "please_type_username";
    // Only two empty fields count as a missing password; with "abc" and "" this test is passed
    // over and the next one reports passwords that differ.
    if (password1.empty() && password2.empty()) return "please_type_password";
    if (password1 != password2) return "new_password_error";
    if (!emailText.empty() && !Utilities::emailIsValid(emailText)) return "email_update_error";
    return "";
}

void CreateUserPopComponent::ResetPose() {
    ResetPopPose(object(), popTween);
}

void CreateUserPopComponent::OnEnable() {
    if (errorObject) errorObject->SetActive(false);
    // Both the manager and its user may be absent; the name and e-mail fields are then emptied.
    const PlayerData* user =
        DataManager::instance && DataManager::instance->thisUser ? &*DataManager::instance->thisUser : nullptr;
    SetField(userName, user ? user->userName : std::string());
    SetField(email, user ? user->email : std::string());
    // The object is reused: a password typed at an earlier showing does not wait in it.
    SetField(pass1, "");
    SetField(pass2, "");
    ResetPose();
    if (popTween) popTween->AnimationStart();
    ui::Invoke(object(), 0.1, [this] { fitters = ViewComponent::RebuildAllFitters(object()); });
}

void CreateUserPopComponent::OnDisable() { ResetPose(); }

void CreateUserPopComponent::ShowError(const std::string& text) {
    if (errorText) errorText->text = text;
    if (errorObject) errorObject->SetActive(true);
}

void CreateUserPopComponent::UpdateUser() {
    if (errorObject) errorObject->SetActive(false);
    const std::string key = FormError(TextIn(userName), TextIn(pass1), TextIn(pass2), TextIn(email));
    if (!key.empty()) {
        ShowError(TextOf(key));
        return;
    }
    // Either password field would do here, since FormError lets through only equal, non-empty
    // ones.
    if (BCAuthenticator::instance) BCAuthenticator::instance->UpdateAnonymousUser(TextIn(email), TextIn(pass1));
}

void CreateUserPopComponent::SkipThis() {
    if (ui::InputField* focused = ui::Keyboard::Focused()) focused->DeactivateInputField();
    // ClosePop takes no target, so it is called only while this popup is the current one;
    // otherwise Skip would close another.
    if (PopupManager::instance && PopupManager::instance->currentPop == object()) PopupManager::instance->ClosePop();
}

// Needs pop, pass2, save and skip to be non-null. The listeners keep a plain pointer to the form,
// so they must not fire once it is gone.
CreateUserPopComponent* CreateUserPopComponent::Attach(const scene::CreateUserPopParts& parts) {
    auto* form = parts.pop->AddComponent<CreateUserPopComponent>();
    form->popTween = parts.tween;
    form->userName = parts.userName;
    form->email = parts.email;
    form->pass1 = parts.pass1;
    form->pass2 = parts.pass2;
    form->errorText = parts.errorText;
    form->errorObject = parts.errorObject;
    form->pass2->onSubmit.AddListener([form](const std::string&) { form->UpdateUser(); });
    parts.save->onClick.AddListener([form] { form->UpdateUser(); });
    parts.skip->onClick.AddListener([form] { form->SkipThis(); });
    return form;
}
