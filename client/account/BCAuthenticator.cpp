/*
 * Takes the player through resuming a stored identity, signing up, logging in and out, and
 * securing an anonymous profile with a name, password and e-mail. Every path asks the backend
 * client and continues in its success or failure callback, which may arrive after this object is
 * gone; callbacks that act on the answer therefore check a copy of `alive_` first. Resuming and
 * logging in both end in a request for the initial data, while signing up creates the player data
 * instead. Other managers are reached through their instances, which may be null.
 */
#include "client/account/BCAuthenticator.h"

#include "platform/cloud/ReasonCodes.h"

#include "client/account/CreateUserPopComponent.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/shell/AppManager.h"
#include "client/shell/PopupActionManager.h"
#include "client/shell/PopupManager.h"
#include "client/time/QB.h"
#include "client/shell/TextOf.h"
#include "client/shell/ViewsManager.h"
#include "client/text/LanguageManager.h"
#include "client/time/Utilities.h"
#include "platform/cloud/BackendClient.h"
#include "platform/device/PlatformLog.h"
#include "platform/device/Preferences.h"
#include "platform/ui/UIObject.h"


// The popup actions look up the instance when they run instead of capturing `this`, because the
// destructor does not unregister them.
BCAuthenticator::BCAuthenticator() : SingleInstance(this) {
    // The account's popup button: without an authenticator there is nobody to sign out.
    PopupActionManager::RegisterAction("logout", [](const PopupData&) {
        if (BCAuthenticator::instance) BCAuthenticator::instance->LogOut();
    });
    // A start that could not reach the service tries again with the stored identity; the other
    // popups' "try again" only close.
    PopupActionManager::RegisterAction("try_again", [](const PopupData& pop) {
        // The id ties this to the popup of OfferRetry. The popup for an empty user name has the
        // same button text but another id, so nothing is retried for it.
        if (pop.id == kResumeFailedPop && BCAuthenticator::instance) BCAuthenticator::instance->CheckForUser();
    });
}

// Callbacks still waiting hold their own copy of the handle, so they can read the flag after this
// object is destroyed and return before touching a member.
BCAuthenticator::~BCAuthenticator() {
    *alive_ = false;
}

namespace {

// The create-profile popup's content when that popup is the one on screen.
CreateUserPopComponent* ShownCreateUserPop() {
    // A popup may have been destroyed while still recorded as the current one, so it is checked
    // for being alive before its name is read. The result can also be null when the component is
    // absent.
    PopupManager* popups = PopupManager::instance;
    if (!popups || !ui::UIObject::Alive(popups->currentPop) || popups->currentPop->name() != "CreateUserPop") return nullptr;
    return popups->currentPop->GetComponent<CreateUserPopComponent>();
}

// Sends the whole profile as it stands at the call, so changes to `thisUser` have to be made
// before it.
void SaveProfile() {
    if (!DataManager::Required() || !DataManager::instance->thisUser) return;  // no player yet: nothing to save
    BrainCloudInterface::CallCloudScript("update/updateUserData",
                                         CloudScriptData{{"json", ToJsonText(*DataManager::instance->thisUser)}});
}

std::string FailureText(int status, int reasonCode, const std::string& message) {
    return std::to_string(status) + " " + std::to_string(reasonCode) + " " + message;
}

}  // namespace

// Looked up for each use and not kept, since it can be null; callers check it.
cloud::BackendClient* BCAuthenticator::Client() { return BrainCloudInterface::_bc; }

void BCAuthenticator::Start() { CheckForUser(); }

// Called once the service has accepted the player, so that the stored profile id is the current
// one. Without a client the id is sent empty.
void BCAuthenticator::RequestInitialData() {
    cloud::BackendClient* bc = Client();
    const std::string profileId = bc ? bc->GetStoredProfileId() : std::string();
    BrainCloudInterface::CallCloudScript("read/getInitialDataNew", CloudScriptData{{"playerId", profileId}});
}

// Takes text keys, not texts, and looks them up here. Failed log-ins use it too, under the same
// popup id as sign-up errors.
void BCAuthenticator::OpenErrorPop(const std::string& headLineKey, const std::string& contentKey,
                                   const std::string& buttonKey) {
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.id = "CreateUserError";
    pop.headLine = TextOf(headLineKey);
    pop.content = TextOf(contentKey);
    pop.buttons = {TextOf(buttonKey)};
    PopupManager::instance->OpenPop(pop);
}

// Has three outcomes: success asks for the initial data and opens no view here; no answer from the
// service offers a retry; any other failure, or a missing client, opens the initial view for
// somebody without a player.
void BCAuthenticator::CheckForUser() {
    cloud::BackendClient* bc = Client();
    if (!bc) {
        StartRoutine(InitiatingDone(false));
        return;
    }
    auto alive = alive_;
    bc->Reconnect(
        [this, alive](const std::string&) {
            if (!*alive) return;
            RequestInitialData();
        },
        [this, alive](int status, int reasonCode, const std::string& message) {
            if (!*alive) return;
            QB::Log("BCINTERFACE", "reconnect failed: " + FailureText(status, reasonCode, message));
            // Only an identity the service refused (or none stored) means there is no player
            // here. Without an answer the stored identity stays, and the player tries again:
            // the welcome view's Sign up would throw an unsecured account away for good.
            if (status == cloud::kClientErrorStatus) {
                OfferRetry();
                return;
            }
            StartRoutine(InitiatingDone(false));
        });
}

// Leaves the stored identity untouched, so pressing the button runs CheckForUser again with the
// same one.
void BCAuthenticator::OfferRetry() {
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.id = kResumeFailedPop;
    pop.headLine = TextOf("connection_error");
    pop.content = TextOf("connection_error_sub");
    pop.buttons = {TextOf("try_again")};
    PopupManager::instance->OpenPop(pop);
}

// Uses no member after the wait, only its own parameter and the views manager, which is looked up
// afterwards because it may have gone in the meantime.
engine::Routine BCAuthenticator::InitiatingDone(bool hasUser) {
    co_await engine::Wait(0.5);
    if (ViewsManager::instance) ViewsManager::instance->OpenInitialView(hasUser);
}

void BCAuthenticator::AuthenticateAnonymous(const std::string& userName) {
    if (userName.empty()) {
        OpenErrorPop("registration_error", "please_type_username", "try_again");
        return;
    }
    cloud::BackendClient* bc = Client();
    if (!bc) {
        // No callback will follow to close the spinner, so it is closed here.
        AppManager::CloseMainSpinner();
        return;
    }
    // A sign-up always starts a fresh identity; an earlier player on the device stays theirs.
    bc->ResetStoredAnonymousId();
    bc->ResetStoredProfileId();
    auto alive = alive_;
    bc->AuthenticateAnonymous(
        true,
        [alive, userName](const std::string&) {
            if (!*alive) return;
            AppManager::CloseMainSpinner();
            PlayerData user;
            cloud::BackendClient* client = Client();
            // The stored id was cleared before the call, so the new player's id can be read only
            // now, after the sign-in succeeded.
            user.userId = client ? client->GetStoredProfileId() : std::string();
            user.userName = userName;
            user.userNameLower = Utilities::ToLower(userName);
            user.appVersion = AppManager::instance ? AppManager::instance->appVersion : 0;
            if (LanguageManager::instance) {
                user.language = LanguageManager::instance->currLang;
                user.country = LanguageManager::instance->currCountry;
            }
            // The local player is set before the script is sent, without waiting for the service
            // to have stored the data.
            if (DataManager::instance) DataManager::instance->thisUser = user;
            BrainCloudInterface::CallCloudScript("create/createPlayerData", CloudScriptData{{"jsondata", ToJsonText(user)}});
        },
        [alive](int status, int reasonCode, const std::string& message) {
            if (!*alive) return;
            QB::Log("BCINTERFACE", "sign-up failed: " + FailureText(status, reasonCode, message));
            AppManager::CloseMainSpinner();
        });
}

// Success and failure are handled alike for both kinds of identity. The player sees one general
// error; the status and reason go only to the log.
void BCAuthenticator::LoginUserPass(const std::string& username, const std::string& password) {
    cloud::BackendClient* bc = Client();
    if (!bc) {
        OpenErrorPop("login_error", "login_error_text", "ok");
        return;
    }
    auto alive = alive_;
    auto onSuccess = [this, alive](const std::string&) {
        if (!*alive) return;
        RequestInitialData();
    };
    auto onFailure = [this, alive](int status, int reasonCode, const std::string& message) {
        if (!*alive) return;
        QB::Log("BCINTERFACE", "sign-in failed: " + FailureText(status, reasonCode, message));
        OpenErrorPop("login_error", "login_error_text", "ok");
    };
    // The text alone decides: one that passes as an e-mail address signs in by e-mail, anything
    // else, such as "ann", as a user name.
    if (Utilities::emailIsValid(username)) {
        bc->AuthenticateEmailPassword(username, password, false, onSuccess, onFailure);
    } else {
        bc->AuthenticateUniversal(username, password, false, onSuccess, onFailure);
    }
}

void BCAuthenticator::LogOut() {
    cloud::BackendClient* bc = Client();
    if (!bc) return;
    auto alive = alive_;
    // The stored ids and preferences are cleared only after the service confirms. If log-out
    // fails, they stay, no view changes and the failure is only logged.
    bc->Logout(
        [this, alive](const std::string&) {
            if (!*alive) return;
            if (cloud::BackendClient* client = Client()) {
                client->ResetStoredAnonymousId();
                client->ResetStoredProfileId();
            }
            if (ViewsManager::instance) ViewsManager::instance->OpenView("WelcomeView");
            // Removes all preferences, not just those of the account, so anything stored there is
            // lost at log-out.
            if (device::Preferences::current) device::Preferences::current->DeleteAll();
        },
        [alive](int status, int reasonCode, const std::string& message) {
            if (!*alive) return;
            QB::Log("BCINTERFACE", "log-out failed: " + FailureText(status, reasonCode, message));
        });
}

// The quiet counterpart of CheckForUser: success refreshes the games, failure changes nothing on
// screen.
void BCAuthenticator::ReCheckForUser() {
    cloud::BackendClient* bc = Client();
    if (!bc) return;
    auto alive = alive_;
    bc->Reconnect(
        [alive](const std::string&) {
            if (!*alive) return;
            if (DataManager::instance) DataManager::instance->GetPlayerGames("ReCheckForUser");
        },
        [](int, int, const std::string&) {});
}

// Goes through the normal sign-up, so it gives up the identity stored on the device.
void BCAuthenticator::TestAuthenticate() {
    if (cloud::BackendClient* bc = Client()) {
        bc->ResetStoredAnonymousId();
        bc->ResetStoredProfileId();
    }
    AuthenticateAnonymous("Test");
}

// Acts on the return to the foreground only, and not while `socialAuth` is set. Both results are
// dropped, so the player notices nothing if it fails.
void BCAuthenticator::OnApplicationPause(bool paused) {
    if (paused) return;
    if (AppManager::instance && AppManager::instance->socialAuth) return;
    cloud::BackendClient* bc = Client();
    if (!bc) return;
    bc->Reconnect([](const std::string&) {}, [](int, int, const std::string&) {});
}

// Closes the form if it is on screen and then delays the confirmation by half a second; with no
// form to close it opens without delay.
void BCAuthenticator::ProfileSecured() {
    float delay = 0;
    if (ShownCreateUserPop()) {
        PopupManager::instance->ClosePop();
        delay = 0.5f;
    }
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.id = "CreatePasswordSuccess";
    pop.headLine = TextOf("profile_update_success");
    pop.content = TextOf("profile_updated");
    pop.buttons = {TextOf("ok")};
    pop.delay = delay;
    PopupManager::instance->OpenPop(pop);
}

// Prefers the open form, which stays on screen with the error so the player can correct it; a
// separate popup is used only when the form is not showing.
void BCAuthenticator::ProfileRefused() {
    if (CreateUserPopComponent* form = ShownCreateUserPop()) {
        form->ShowError(TextOf("profile_error"));
        return;
    }
    if (!PopupManager::Required()) return;
    PopupData pop;
    pop.id = "CreatePasswordError";
    pop.headLine = TextOf("profile_update_error");
    pop.content = TextOf("profile_error");
    pop.buttons = {TextOf("ok")};
    PopupManager::instance->OpenPop(pop);
}

// Works in two steps: the user name is attached first, and the e-mail only after that succeeded. A
// refused name therefore never tries the e-mail, while a refused e-mail leaves the name attached.
void BCAuthenticator::UpdateAnonymousUser(const std::string& email, const std::string& password) {
    cloud::BackendClient* bc = Client();
    DataManager* data = DataManager::instance;
    if (!bc || !data || !data->thisUser) {
        ProfileRefused();
        return;
    }
    // The log-in name is the profile's name, whatever the form's name field holds.
    const std::string userId = data->thisUser->userName;
    auto alive = alive_;
    bc->AttachUniversalIdentity(
        userId, password,
        [this, alive, email, password](const std::string&) {
            if (!*alive) return;
            if (!email.empty()) {
                UpdateEmailUser(email, password);
                // UpdateEmailUser reports the result and saves, so returning here avoids a second
                // popup and a second save.
                return;
            }
            ProfileSecured();
            if (DataManager* store = DataManager::instance) {
                // Set before SaveProfile, which would otherwise send the old value.
                if (store->thisUser) store->thisUser->fullProfile = true;
                store->isAnonymous = false;
            }
            SaveProfile();
        },
        [this, alive](int status, int reasonCode, const std::string& message) {
            if (!*alive) return;
            QB::Log("BCINTERFACE", "attaching the user name failed: " + FailureText(status, reasonCode, message));
            ProfileRefused();
        });
}

// The password is the one just attached to the user name, so both ways of logging in share it.
void BCAuthenticator::UpdateEmailUser(const std::string& email, const std::string& password) {
    cloud::BackendClient* bc = Client();
    if (!bc) {
        ProfileRefused();
        return;
    }
    auto alive = alive_;
    bc->AttachEmailIdentity(
        email, password,
        [this, alive](const std::string&) {
            if (!*alive) return;
            ProfileSecured();
            // Cleared only when the service accepts the address, unlike the e-mail itself, which
            // is stored below at once.
            if (DataManager::instance) DataManager::instance->isAnonymous = false;
        },
        [this, alive](int status, int reasonCode, const std::string& message) {
            if (!*alive) return;
            QB::Log("BCINTERFACE", "attaching the e-mail failed: " + FailureText(status, reasonCode, message));
            ProfileRefused();
        });
    // Saved without waiting for the attach: a refused address stays in the profile.
    if (DataManager::instance && DataManager::instance->thisUser) DataManager::instance->thisUser->email = email;
    SaveProfile();
}
