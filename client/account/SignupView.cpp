/*
 * Starts an account from the typed name: a non-empty one goes to BCAuthenticator under the main
 * spinner, an empty one opens an error popup.
 */
#include "client/account/SignupView.h"

#include "client/account/BCAuthenticator.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupManager.h"
#include "client/shell/TextOf.h"
#include "platform/ui/InputField.h"

void SignupView::OnEnable() {
    if (userNameField) userNameField->SetText("");
}

void SignupView::Createuser() {
    const std::string name = userNameField ? userNameField->text() : std::string();
    if (!name.empty()) {
        AppManager::OpenMainSpinner(0);
        if (BCAuthenticator::instance) BCAuthenticator::instance->AuthenticateAnonymous(name);
        return;
    }
    // Reached only with an empty name; Required() comes before the popup is filled because
    // instance is dereferenced at the end.
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.id = "CreateUserError";
    pop.headLine = TextOf("registration_error");
    pop.content = TextOf("please_type_username");
    pop.buttons = {TextOf("try_again")};
    PopupManager::instance->OpenPop(pop);
}
