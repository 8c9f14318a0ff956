#pragma once
// Decides who the player is: resumes the identity stored on the device at start, creates a
// new player from a typed name, signs an existing player in with e-mail or user name and a
// password, logs out, and quietly re-authenticates on each return to the foreground.
// Outcomes arrive through the backend client's callbacks, on the main thread.

#include "client/time/SingleInstance.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <memory>
#include <string>

namespace cloud {
class BackendClient;
}

class BCAuthenticator : public ui::Component, public SingleInstance<BCAuthenticator> {
public:
    BCAuthenticator();
    ~BCAuthenticator() override;

    void CheckForUser();
    // The popup of a start that could not reach the service; its "try_again" runs CheckForUser.
    static constexpr const char* kResumeFailedPop = "ResumeFailed";
    void ReCheckForUser();
    engine::Routine InitiatingDone(bool hasUser);
    void AuthenticateAnonymous(const std::string& userName);
    void LoginUserPass(const std::string& username, const std::string& password);
    void LogOut();
    // Secures the signed-in account: the profile's user name becomes a log-in name with
    // `password`; a non-empty `email` goes on to UpdateEmailUser. Success and failure show in the
    // create-profile popup when it is on screen, else in popups of their own.
    void UpdateAnonymousUser(const std::string& email, const std::string& password);
    // Attaches an e-mail identity; the profile is saved with the new address at once.
    void UpdateEmailUser(const std::string& email, const std::string& password);
    void TestAuthenticate();
    void OnApplicationPause(bool paused) override;

protected:
    void Start() override;

private:
    static cloud::BackendClient* Client();
    void RequestInitialData();
    void OfferRetry();
    void ProfileSecured();
    void ProfileRefused();
    void OpenErrorPop(const std::string& headLineKey, const std::string& contentKey, const std::string& buttonKey);

    // Callbacks that arrive after this object is gone do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
