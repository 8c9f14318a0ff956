/*
 * Passes the typed name and password to BCAuthenticator, reading a missing field as empty text.
 */
#include "client/account/LoginView.h"

#include "client/account/BCAuthenticator.h"
#include "client/backend/BrainCloudInterface.h"
#include "platform/ui/InputField.h"

void LoginView::Login() {
    // Required() comes first because the next line dereferences the instance without a further
    // test.
    if (!BCAuthenticator::Required()) return;
    BCAuthenticator::instance->LoginUserPass(username ? username->text() : std::string(),
                                             password ? password->text() : std::string());
}

void LoginView::ResetPassword() {
    BrainCloudInterface::CallCloudScript("admin/sendPasswordResetUrl",
                                         CloudScriptData{{"profileId", username ? username->text() : std::string()}});
}
