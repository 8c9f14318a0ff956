#pragma once
// The backend client the app talks to: sign-in, the identity stored on the device, script runs,
// files, achievements, push registration and the real-time channel.
//
// Every operation answers through exactly one of its two callbacks, always later and on the
// main thread (through the main-thread queue), never from inside the call. Calls are never
// retried; a call that gets no answer within the time-out fails, and so does a call to a dead
// service.

#include "platform/cloud/Callbacks.h"
#include "platform/cloud/Settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cloud {

class BackendClient {
public:
    virtual ~BackendClient() = default;

    virtual void Initialize(const Settings& settings) = 0;
    // Sets the time-out of later calls.
    virtual void SetTimeout(std::chrono::milliseconds timeout) = 0;

    // --- The identity stored on the device (written on each successful sign-in) ---
    virtual std::string GetStoredAnonymousId() const = 0;
    virtual std::string GetStoredProfileId() const = 0;
    // The kind of the last successful sign-in: "anonymous", "email", "universal" or "apple";
    // "" before the first.
    virtual std::string GetStoredAuthenticationType() const = 0;
    virtual void ResetStoredAnonymousId() = 0;
    virtual void ResetStoredProfileId() = 0;

    virtual bool IsAuthenticated() const = 0;
    // The "Authorization" header value that names the signed-in session ("Bearer <session>"),
    // "" when signed out. Given to the app's other clients of the same service (the push
    // relay), in memory only; never logged.
    virtual std::string SessionAuthorization() const { return ""; }

    // --- Sign-in ---
    // The stored installation id and profile id; never creates a profile. Fails at once
    // (still through the callback) when no installation id is stored.
    virtual void Reconnect(SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    // Anonymous with the stored installation id (a new one when none is stored).
    virtual void AuthenticateAnonymous(bool forceCreate, SuccessCallback onSuccess,
                                       FailureCallback onFailure) = 0;
    virtual void AuthenticateEmailPassword(const std::string& email, const std::string& password,
                                           bool forceCreate, SuccessCallback onSuccess,
                                           FailureCallback onFailure) = 0;
    virtual void AuthenticateUniversal(const std::string& userId, const std::string& password,
                                       bool forceCreate, SuccessCallback onSuccess,
                                       FailureCallback onFailure) = 0;
    virtual void AuthenticateApple(const std::string& appleUserId, const std::string& identityToken,
                                   bool forceCreate, SuccessCallback onSuccess,
                                   FailureCallback onFailure) = 0;
    virtual void Logout(SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    virtual void DeleteUser(SuccessCallback onSuccess, FailureCallback onFailure) = 0;

    // --- Identities of the signed-in account ---
    virtual void AttachUniversalIdentity(const std::string& userId, const std::string& password,
                                         SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    virtual void AttachEmailIdentity(const std::string& email, const std::string& password,
                                     SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    virtual void AttachAppleIdentity(const std::string& appleUserId, const std::string& identityToken,
                                     SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    virtual void DetachAppleIdentity(const std::string& appleUserId, bool continueAsAnonymous,
                                     SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    // Asks the service to mail a reset link; the link's lifetime is fixed by the service.
    virtual void ResetEmailPassword(const std::string& email, int tokenTtlMinutes,
                                    SuccessCallback onSuccess, FailureCallback onFailure) = 0;

    // --- Scripts, achievements, push, files, picture ---
    // `jsonArguments` must be a JSON object text; anything else fails without being sent.
    virtual void RunScript(const std::string& scriptName, const std::string& jsonArguments,
                           SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    virtual void AwardAchievements(const std::vector<std::string>& achievementIds,
                                   SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    // `deviceType`: "android", "ios" or "desktop".
    virtual void RegisterPushDeviceToken(const std::string& deviceType, const std::string& deviceToken,
                                         SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    // Success delivers the answer with "data" -> "fileDetails" (its "cloudLocation" among them).
    virtual void UploadFileFromMemory(const std::string& cloudPath, const std::string& cloudFilename,
                                      bool shareable, bool replaceIfExists,
                                      const std::vector<std::uint8_t>& bytes,
                                      SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    virtual void UpdateUserPictureUrl(const std::string& pictureUrl, SuccessCallback onSuccess,
                                      FailureCallback onFailure) = 0;

    // --- Real-time channel (a WebSocket) ---
    // True while the channel is open, and while a channel that dropped is being brought back
    // (a client may reconnect by itself; the registered callbacks stay in place).
    virtual bool IsRTTEnabled() const = 0;
    // Opens the channel; success once it is open. A call while it is opening answers when the
    // opening ends; a call while it is open succeeds at once.
    virtual void EnableRTT(SuccessCallback onSuccess, FailureCallback onFailure) = 0;
    // Closes the channel and stops bringing it back.
    virtual void DisableRTT() = 0;
    // Called when the channel goes off without DisableRTT: its opening failed (other than for
    // want of a session), it dropped and could not be brought back, or the session ended. A
    // later registration replaces an earlier one.
    virtual void RegisterRTTClosedCallback(std::function<void()> callback) = 0;
    // Called when a channel that dropped has been brought back by the client itself, and when
    // the service says it lost frames meant for the open channel (its RESYNC frame). Match
    // frames missed either way are not sent again, so the owner reads its lists anew.
    virtual void RegisterRTTReopenedCallback(std::function<void()> callback) = 0;
    // Frames of the general event service and of the asynchronous-match service; a later
    // registration replaces an earlier one. Frames without a registered callback are dropped.
    virtual void RegisterRTTEventCallback(EventCallback callback) = 0;
    virtual void RegisterRTTAsyncMatchCallback(EventCallback callback) = 0;
    // `eventId`: the decimal id ("evId") of an event addressed to this player.
    virtual void DeleteIncomingEvent(const std::string& eventId, SuccessCallback onSuccess,
                                     FailureCallback onFailure) = 0;
    // `jsonEventData` must be a JSON object text.
    virtual void SendEvent(const std::string& toProfileId, const std::string& eventType,
                           const std::string& jsonEventData, SuccessCallback onSuccess,
                           FailureCallback onFailure) = 0;
};

}  // namespace cloud
