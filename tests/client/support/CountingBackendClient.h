/*
 * Wraps a backend client so that the number of unanswered calls can be read from outside. Queries,
 * settings and event registrations go straight to the wrapped client, inline. Requests that take a
 * success and a failure callback have bodies of their own, and Track turns such a pair into the
 * pair to hand on. TestApp::Build puts this wrapper around the network client, and TestApp::Frame
 * polls InFlight() before it steps the engine, so a request that bypasses the count would no
 * longer hold virtual time.
 */
#pragma once
// A backend client that passes every call to another one and counts the calls still waiting for
// their answer, so the harness can hold virtual time while the real service works.

#include "platform/cloud/BackendClient.h"

#include <memory>

namespace apptest {

class CountingBackendClient : public cloud::BackendClient {
public:
    // Takes over the wrapped client. It must not be null, because the forwarding methods below
    // dereference it without a check.
    explicit CountingBackendClient(std::unique_ptr<cloud::BackendClient> inner);
    ~CountingBackendClient() override;

    // Reads a plain int, not an atomic one, so reading and changing the count must stay on one
    // thread or be otherwise synchronised.
    int InFlight() const { return *inFlight_; }
    // Gives the wrapped client itself, still owned here. A request made directly on it does not
    // pass through this class, so InFlight() does not show it.
    cloud::BackendClient& inner() const { return *inner_; }

    // This method and the other inline forwarders take no success and failure pair. There is no
    // answer to wait for, so they leave the count alone.
    void Initialize(const cloud::Settings& settings) override { inner_->Initialize(settings); }
    void SetTimeout(std::chrono::milliseconds timeout) override { inner_->SetTimeout(timeout); }
    std::string GetStoredAnonymousId() const override { return inner_->GetStoredAnonymousId(); }
    std::string GetStoredProfileId() const override { return inner_->GetStoredProfileId(); }
    std::string GetStoredAuthenticationType() const override { return inner_->GetStoredAuthenticationType(); }
    void ResetStoredAnonymousId() override { inner_->ResetStoredAnonymousId(); }
    void ResetStoredProfileId() override { inner_->ResetStoredProfileId(); }
    bool IsAuthenticated() const override { return inner_->IsAuthenticated(); }
    std::string SessionAuthorization() const override { return inner_->SessionAuthorization(); }

    // From here on, requests carry a callback pair. A new request added to the interface with such
    // a pair belongs in this group; if it were simply forwarded inline, frames would run on while
    // the service was still working on it.
    void Reconnect(cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void AuthenticateAnonymous(bool forceCreate, cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void AuthenticateEmailPassword(const std::string& email, const std::string& password, bool forceCreate,
                                   cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void AuthenticateUniversal(const std::string& userId, const std::string& password, bool forceCreate,
                               cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void AuthenticateApple(const std::string& appleUserId, const std::string& identityToken, bool forceCreate,
                           cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void Logout(cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void DeleteUser(cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void AttachUniversalIdentity(const std::string& userId, const std::string& password, cloud::SuccessCallback s,
                                 cloud::FailureCallback f) override;
    void AttachEmailIdentity(const std::string& email, const std::string& password, cloud::SuccessCallback s,
                             cloud::FailureCallback f) override;
    void AttachAppleIdentity(const std::string& appleUserId, const std::string& identityToken,
                             cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void DetachAppleIdentity(const std::string& appleUserId, bool continueAsAnonymous, cloud::SuccessCallback s,
                             cloud::FailureCallback f) override;
    void ResetEmailPassword(const std::string& email, int tokenTtlMinutes, cloud::SuccessCallback s,
                            cloud::FailureCallback f) override;
    void RunScript(const std::string& scriptName, const std::string& jsonArguments, cloud::SuccessCallback s,
                   cloud::FailureCallback f) override;
    void AwardAchievements(const std::vector<std::string>& achievementIds, cloud::SuccessCallback s,
                           cloud::FailureCallback f) override;
    void RegisterPushDeviceToken(const std::string& deviceType, const std::string& deviceToken,
                                 cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void UploadFileFromMemory(const std::string& cloudPath, const std::string& cloudFilename, bool shareable,
                              bool replaceIfExists, const std::vector<std::uint8_t>& bytes, cloud::SuccessCallback s,
                              cloud::FailureCallback f) override;
    void UpdateUserPictureUrl(const std::string& pictureUrl, cloud::SuccessCallback s,
                              cloud::FailureCallback f) override;
    bool IsRTTEnabled() const override { return inner_->IsRTTEnabled(); }
    // Counted like the other requests because it reports back through a pair, while DisableRTT
    // below has no callback and is just passed on.
    void EnableRTT(cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void DisableRTT() override { inner_->DisableRTT(); }
    // An event callback is not the answer to a request, so it is handed on uncounted. If
    // registering one raised the count, InFlight() would stay above zero until an event came, and
    // TestApp::Frame would sit out its waiting limit.
    void RegisterRTTEventCallback(cloud::EventCallback callback) override {
        inner_->RegisterRTTEventCallback(std::move(callback));
    }
    void RegisterRTTAsyncMatchCallback(cloud::EventCallback callback) override {
        inner_->RegisterRTTAsyncMatchCallback(std::move(callback));
    }
    void RegisterRTTClosedCallback(std::function<void()> callback) override {
        inner_->RegisterRTTClosedCallback(std::move(callback));
    }
    void RegisterRTTReopenedCallback(std::function<void()> callback) override {
        inner_->RegisterRTTReopenedCallback(std::move(callback));
    }
    void DeleteIncomingEvent(const std::string& eventId, cloud::SuccessCallback s, cloud::FailureCallback f) override;
    void SendEvent(const std::string& toProfileId, const std::string& eventType, const std::string& jsonEventData,
                   cloud::SuccessCallback s, cloud::FailureCallback f) override;

private:
    // One call's pair of callbacks: whichever runs first ends the call.
    std::pair<cloud::SuccessCallback, cloud::FailureCallback> Track(cloud::SuccessCallback s,
                                                                    cloud::FailureCallback f);

    // The only owner of the wrapped client, which therefore ends together with this object.
    std::unique_ptr<cloud::BackendClient> inner_;
    // Shared rather than a plain member, so that a callback holding a copy of the pointer can
    // still reach the count after this client is gone. Each client makes its own counter, starting
    // at 0, so two apps in one test do not hold each other's time.
    std::shared_ptr<int> inFlight_ = std::make_shared<int>(0);
};

}  // namespace apptest
