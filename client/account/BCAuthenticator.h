#pragma once
// Decides who the player is: resumes the identity stored on the device at start, creates a
// new player from a typed name, signs an existing player in with e-mail or user name and a
// password, logs out, and quietly re-authenticates on each return to the foreground.
// Outcomes arrive through the backend client's callbacks, on the main thread.

#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <memory>
#include <string>

namespace cloud {
class BackendClient;
}

class BCAuthenticator : public ui::Component {
public:
    static BCAuthenticator* instance;

    BCAuthenticator();
    ~BCAuthenticator() override;

    void CheckForUser();
    void ReCheckForUser();
    engine::Routine InitiatingDone(bool hasUser);
    void AuthenticateAnonymous(const std::string& userName);
    void LoginUserPass(const std::string& username, const std::string& password);
    void LogOut();
    void TestAuthenticate();
    void OnApplicationPause(bool paused) override;

protected:
    void Start() override;

private:
    static cloud::BackendClient* Client();
    void RequestInitialData();
    void OpenErrorPop(const std::string& headLineKey, const std::string& contentKey, const std::string& buttonKey);

    // Callbacks that arrive after this object is gone do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
