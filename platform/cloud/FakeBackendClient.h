#pragma once
// A scripted backend client for unit tests of the app: the test queues replies and pushes
// real-time frames; the fake records every call and answers through the main-thread queue, as
// the real client does. No network.

#include "platform/cloud/BackendClient.h"

#include <deque>
#include <map>
#include <memory>

namespace engine {
class MainThreadQueue;
}

namespace cloud {

class FakeBackendClient : public BackendClient {
public:
    struct Reply {
        bool success = true;
        std::string json = R"({"status":200,"data":{}})";
        int status = 0;
        int reasonCode = 0;
        std::string message;

        static Reply Success(std::string json);
        static Reply Failure(int status, int reasonCode, std::string message);
    };

    // One recorded call: the operation's name (the method's name, e.g. "RunScript") and its
    // arguments as texts, in the method's order (bools as "true"/"false", lists joined by ",").
    struct Call {
        std::string operation;
        std::vector<std::string> args;
    };

    explicit FakeBackendClient(engine::MainThreadQueue& queue);
    ~FakeBackendClient() override;

    // The next call of `operation` gets `reply`, in queueing order. A key "Operation:first"
    // (e.g. "RunScript:read/getGameData") applies only to calls whose first argument is
    // `first` and is tried before the plain name. A call without a queued reply succeeds with
    // {"status":200,"data":{}}; a reconnect without a stored installation id fails.
    void QueueReply(const std::string& operation, Reply reply);
    void QueueScriptReply(const std::string& scriptName, Reply reply);

    // Delivers a frame to the registered callback on the next drain, if the channel is enabled
    // then. Returns false (and delivers nothing) when it is not enabled now.
    bool PushRTTEvent(std::string json);
    bool PushAsyncMatchEvent(std::string json);
    // The channel goes off as when the real client gives a dropped channel up: not enabled
    // from now on, and the closed callback runs on the next drain. A failed EnableRTT runs the
    // closed callback too, after its failure callback.
    void DropRTT();
    // A dropped channel that came back: enabled, and the reopened callback runs on the next drain.
    void ReopenRTT();

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> CallsOf(const std::string& operation) const;
    void ClearCalls() { calls_.clear(); }

    // State the test may read or set directly.
    bool authenticated = false;
    bool rttEnabled = false;
    std::string anonymousId;
    std::string profileId;
    std::string authenticationType;
    std::string profileIdOnSignIn = "fake-profile";  // when a sign-in reply names no profile
    Settings settings;

    void Initialize(const Settings& settings) override;
    void SetTimeout(std::chrono::milliseconds timeout) override;
    std::string GetStoredAnonymousId() const override { return anonymousId; }
    std::string GetStoredProfileId() const override { return profileId; }
    std::string GetStoredAuthenticationType() const override { return authenticationType; }
    void ResetStoredAnonymousId() override { anonymousId.clear(); }
    void ResetStoredProfileId() override { profileId.clear(); }
    bool IsAuthenticated() const override { return authenticated; }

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

    void AttachUniversalIdentity(const std::string& userId, const std::string& password,
                                 SuccessCallback onSuccess, FailureCallback onFailure) override;
    void AttachEmailIdentity(const std::string& email, const std::string& password,
                             SuccessCallback onSuccess, FailureCallback onFailure) override;
    void AttachAppleIdentity(const std::string& appleUserId, const std::string& identityToken,
                             SuccessCallback onSuccess, FailureCallback onFailure) override;
    void DetachAppleIdentity(const std::string& appleUserId, bool continueAsAnonymous,
                             SuccessCallback onSuccess, FailureCallback onFailure) override;
    void ResetEmailPassword(const std::string& email, int tokenTtlMinutes, SuccessCallback onSuccess,
                            FailureCallback onFailure) override;

    void RunScript(const std::string& scriptName, const std::string& jsonArguments,
                   SuccessCallback onSuccess, FailureCallback onFailure) override;
    void AwardAchievements(const std::vector<std::string>& achievementIds, SuccessCallback onSuccess,
                           FailureCallback onFailure) override;
    void RegisterPushDeviceToken(const std::string& deviceType, const std::string& deviceToken,
                                 SuccessCallback onSuccess, FailureCallback onFailure) override;
    void UploadFileFromMemory(const std::string& cloudPath, const std::string& cloudFilename,
                              bool shareable, bool replaceIfExists,
                              const std::vector<std::uint8_t>& bytes, SuccessCallback onSuccess,
                              FailureCallback onFailure) override;
    void UpdateUserPictureUrl(const std::string& pictureUrl, SuccessCallback onSuccess,
                              FailureCallback onFailure) override;

    bool IsRTTEnabled() const override { return rttEnabled; }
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

    EventCallback eventCallback;
    EventCallback matchCallback;
    std::function<void()> closedCallback;
    std::function<void()> reopenedCallback;

private:
    // Records the call, takes its reply and answers later. `onSucceeded` changes the fake's
    // state when the reply is a success, just before the caller's callback.
    void Answer(Call call, SuccessCallback onSuccess, FailureCallback onFailure,
                std::function<void(const std::string& json)> onSucceeded = {});
    bool HasReply(const Call& call) const;
    Reply TakeReply(const Call& call, Reply fallback);
    void SignIn(Call call, const std::string& kind, const std::string& anonymous,
                SuccessCallback onSuccess, FailureCallback onFailure);
    bool Push(std::string json, bool match);

    engine::MainThreadQueue& queue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<Call> calls_;
    std::map<std::string, std::deque<Reply>> replies_;
};

}  // namespace cloud
