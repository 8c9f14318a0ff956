/*
 * Declares the concrete backend client that callers use through the BackendClient interface.
 * Requests take a success and a failure callback instead of returning a result, while the identity
 * getters and the RTT state query answer directly. Initialize supplies the settings that the later
 * calls depend on, and a call on a client that never had it is reported with
 * kReasonNotInitialized. State lives behind one owned pointer, so the networking types stay out of
 * this header. Which constructor is chosen decides whether a dropped real-time channel can come
 * back.
 */
#pragma once
// The backend client over HTTP and a WebSocket (platform/net), speaking the service's
// protocol (docs/protocol.md). Main thread only.

#include "platform/cloud/BackendClient.h"
#include "platform/cloud/StoredIdentity.h"

#include <memory>

namespace engine {
// The constructors take these two by reference only, so declarations are enough and this header
// needs no engine include.
class Engine;
class MainThreadQueue;
}

namespace net {
class Client;
class WebSocket;
struct HttpResponse;
}

namespace cloud {

// Neither copyable nor movable: the unique_ptr member rules out copying, and the declared
// destructor suppresses the implicit move.
class NetBackendClient : public BackendClient {
public:
    // `queue` must outlive the client; every callback runs when it is drained. A real-time
    // channel that drops is given up at once (there is no clock to wait on).
    explicit NetBackendClient(engine::MainThreadQueue& queue);
    // On the engine's queue; a real-time channel that drops is brought back with back-off on
    // the engine's clock (Settings::rttReconnect). `engine` must outlive the client.
    explicit NetBackendClient(engine::Engine& engine);
    // Drops every callback not yet run and closes the real-time channel.
    ~NetBackendClient() override;

    void Initialize(const Settings& settings) override;
    // Coarser chrono durations convert implicitly, so std::chrono::seconds(30) arrives as 30000
    // ms.
    void SetTimeout(std::chrono::milliseconds timeout) override;

    // The getters return strings by value, so a copy taken earlier does not change when a Reset
    // call follows.
    std::string GetStoredAnonymousId() const override;
    std::string GetStoredProfileId() const override;
    std::string GetStoredAuthenticationType() const override;
    void ResetStoredAnonymousId() override;
    void ResetStoredProfileId() override;
    bool IsAuthenticated() const override;
    std::string SessionAuthorization() const override;

    // Depends on a stored installation id; without one the refusal is 404 with
    // kReasonNoStoredIdentity, made before sending.
    void Reconnect(SuccessCallback onSuccess, FailureCallback onFailure) override;
    void AuthenticateAnonymous(bool forceCreate, SuccessCallback onSuccess,
                               FailureCallback onFailure) override;
    void AuthenticateEmailPassword(const std::string& email, const std::string& password,
                                   bool forceCreate, SuccessCallback onSuccess,
                                   FailureCallback onFailure) override;
    void AuthenticateUniversal(const std::string& userId, const std::string& password,
                               bool forceCreate, SuccessCallback onSuccess,
                               FailureCallback onFailure) override;
    void AuthenticateApple(const std::string& appleUserId, const std::string& identityToken,
                           bool forceCreate, SuccessCallback onSuccess,
                           FailureCallback onFailure) override;
    void Logout(SuccessCallback onSuccess, FailureCallback onFailure) override;
    void DeleteUser(SuccessCallback onSuccess, FailureCallback onFailure) override;

    // Both leading arguments are strings, so swapping them still compiles; keep the order user id,
    // then password.
    void AttachUniversalIdentity(const std::string& userId, const std::string& password,
                                 SuccessCallback onSuccess, FailureCallback onFailure) override;
    void AttachEmailIdentity(const std::string& email, const std::string& password,
                             SuccessCallback onSuccess, FailureCallback onFailure) override;
    void AttachAppleIdentity(const std::string& appleUserId, const std::string& identityToken,
                             SuccessCallback onSuccess, FailureCallback onFailure) override;
    void DetachAppleIdentity(const std::string& appleUserId, bool continueAsAnonymous,
                             SuccessCallback onSuccess, FailureCallback onFailure) override;
    // The token lifetime is in minutes, unlike the millisecond time-out above: one day is 1440.
    void ResetEmailPassword(const std::string& email, int tokenTtlMinutes, SuccessCallback onSuccess,
                            FailureCallback onFailure) override;

    // The arguments must be the text of a JSON object: {"a":1} qualifies, while [1] is an array
    // and is refused with 400 and kReasonMalformed.
    void RunScript(const std::string& scriptName, const std::string& jsonArguments,
                   SuccessCallback onSuccess, FailureCallback onFailure) override;
    void AwardAchievements(const std::vector<std::string>& achievementIds, SuccessCallback onSuccess,
                           FailureCallback onFailure) override;
    void RegisterPushDeviceToken(const std::string& deviceType, const std::string& deviceToken,
                                 SuccessCallback onSuccess, FailureCallback onFailure) override;
    // The two flags are adjacent bools, so a swapped pair compiles silently; sharing comes first,
    // replacing second.
    void UploadFileFromMemory(const std::string& cloudPath, const std::string& cloudFilename,
                              bool shareable, bool replaceIfExists,
                              const std::vector<std::uint8_t>& bytes, SuccessCallback onSuccess,
                              FailureCallback onFailure) override;
    void UpdateUserPictureUrl(const std::string& pictureUrl, SuccessCallback onSuccess,
                              FailureCallback onFailure) override;

    bool IsRTTEnabled() const override;
    // Closing the channel before it has opened is a failure with its own reason,
    // kReasonChannelClosed.
    void EnableRTT(SuccessCallback onSuccess, FailureCallback onFailure) override;
    void DisableRTT() override;
    void RegisterRTTEventCallback(EventCallback callback) override;
    void RegisterRTTAsyncMatchCallback(EventCallback callback) override;
    void RegisterRTTClosedCallback(std::function<void()> callback) override;
    void RegisterRTTReopenedCallback(std::function<void()> callback) override;
    void DeleteIncomingEvent(const std::string& eventId, SuccessCallback onSuccess,
                             FailureCallback onFailure) override;
    void SendEvent(const std::string& toProfileId, const std::string& eventType,
                   const std::string& jsonEventData, SuccessCallback onSuccess,
                   FailureCallback onFailure) override;

private:
    // Incomplete here, so the constructors and destructor must be defined where Impl is complete;
    // a defaulted destructor in this header would not compile, because unique_ptr needs the full
    // type to delete it.
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cloud
