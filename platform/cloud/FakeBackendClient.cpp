/*
 * Turns each backend operation into a recorded Call and a scripted Reply, whose outcome reaches
 * the caller only when the main-thread queue is drained. Operations that take callbacks go through
 * Answer, which picks the reply, records the call and posts the outcome; sign-ins reach it through
 * SignIn, which adds their state change. A Reconnect with neither an installation id nor a
 * scripted reply goes round Answer and posts its own failure. A reply has to be queued before the
 * call it is meant for, because the choice is made at call time. Posted work shares the alive_
 * flag and does nothing once the fake is destroyed.
 */
#include "platform/cloud/FakeBackendClient.h"

#include "platform/cloud/ReasonCodes.h"
#include "platform/engine/MainThreadQueue.h"

#include <nlohmann/json.hpp>

namespace cloud {

namespace {

// Gives bools the spelling tests compare against in Call::args.
std::string Flag(bool value) { return value ? "true" : "false"; }

// Flattens a list into one argument text: {"a", "b"} becomes "a,b", and an empty list becomes "".
std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

std::string ProfileIdOf(const std::string& replyJson) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which is not an
    // object, so a malformed scripted reply gives an empty id instead of throwing.
    const auto json = nlohmann::json::parse(replyJson, nullptr, false);
    if (!json.is_object()) return {};
    const auto data = json.find("data");
    if (data == json.end() || !data->is_object()) return {};
    const auto id = data->find("profileId");
    // {"data":{"profileId":"p1"}} gives "p1"; a missing or non-string id gives "", which SignIn
    // replaces with profileIdOnSignIn.
    return (id != data->end() && id->is_string()) ? id->get<std::string>() : std::string();
}

}  // namespace

FakeBackendClient::Reply FakeBackendClient::Reply::Success(std::string json) {
    Reply reply;
    reply.json = std::move(json);
    return reply;
}

FakeBackendClient::Reply FakeBackendClient::Reply::Failure(int status, int reasonCode, std::string message) {
    Reply reply;
    reply.success = false;
    // Reply's default json is a success answer, so it is cleared to keep a failure from carrying
    // one.
    reply.json.clear();
    reply.status = status;
    reply.reasonCode = reasonCode;
    reply.message = std::move(message);
    return reply;
}

FakeBackendClient::FakeBackendClient(engine::MainThreadQueue& queue) : queue_(queue) {}

// Tasks still in the queue hold their own reference to this flag, so it outlives the fake and
// tells them not to touch `this`.
FakeBackendClient::~FakeBackendClient() { *alive_ = false; }

void FakeBackendClient::QueueReply(const std::string& operation, Reply reply) {
    // Replies for one key form a queue: the first one added is the first one used, and each is
    // used once.
    replies_[operation].push_back(std::move(reply));
}

void FakeBackendClient::QueueScriptReply(const std::string& scriptName, Reply reply) {
    // Matches the key that TakeReply builds for RunScript, whose first argument is the script
    // name.
    QueueReply("RunScript:" + scriptName, std::move(reply));
}

// Returns copies in call order. The name is the plain operation, so all scripts are found under
// "RunScript", with the script name in args[0].
std::vector<FakeBackendClient::Call> FakeBackendClient::CallsOf(const std::string& operation) const {
    std::vector<Call> out;
    for (const auto& call : calls_)
        if (call.operation == operation) out.push_back(call);
    return out;
}

// Looks under the same keys as TakeReply but takes nothing, so Reconnect can ask first and still
// leave the reply for Answer.
bool FakeBackendClient::HasReply(const Call& call) const {
    for (const auto& key : {call.args.empty() ? std::string() : call.operation + ":" + call.args[0],
                            call.operation}) {
        auto it = replies_.find(key);
        // A key stays in the map after its last reply is taken, so an empty deque has to count as
        // no reply.
        if (!key.empty() && it != replies_.end() && !it->second.empty()) return true;
    }
    return false;
}

// Tries the specific key, then the plain one. For RunScript with first argument "a" that is
// "RunScript:a", then "RunScript"; a call without arguments has only the plain key.
FakeBackendClient::Reply FakeBackendClient::TakeReply(const Call& call, Reply fallback) {
    for (const auto& key : {call.args.empty() ? std::string() : call.operation + ":" + call.args[0],
                            call.operation}) {
        auto it = replies_.find(key);
        if (key.empty() || it == replies_.end() || it->second.empty()) continue;
        Reply reply = std::move(it->second.front());
        // The reply was moved out above; removing the emptied entry lets the next call get the
        // next reply.
        it->second.pop_front();
        return reply;
    }
    return fallback;
}

void FakeBackendClient::Answer(Call call, SuccessCallback onSuccess, FailureCallback onFailure,
                               std::function<void(const std::string& json)> onSucceeded) {
    // Taken before the call is moved into calls_, as the keys are built from it. A default Reply
    // is a success, which is what an unscripted call gets.
    Reply reply = TakeReply(call, Reply());
    calls_.push_back(std::move(call));
    // The outcome is posted even though it is already known, so the caller's callbacks do not run
    // inside its own call.
    queue_.Post([alive = alive_, reply = std::move(reply), onSuccess = std::move(onSuccess),
                 onFailure = std::move(onFailure), onSucceeded = std::move(onSucceeded)] {
        if (!*alive) return;
        if (reply.success) {
            // State changes first, so a success callback that reads IsAuthenticated() or
            // IsRTTEnabled() sees the new value.
            if (onSucceeded) onSucceeded(reply.json);
            if (onSuccess) onSuccess(reply.json);
        } else if (onFailure) {
            onFailure(reply.status, reply.reasonCode, reply.message);
        }
    });
}

// Leaves the state alone until the reply is delivered, and a failed sign-in changes nothing. An
// empty `anonymous` means this kind of sign-in does not touch the stored installation id.
void FakeBackendClient::SignIn(Call call, const std::string& kind, const std::string& anonymous,
                               SuccessCallback onSuccess, FailureCallback onFailure) {
    Answer(std::move(call), std::move(onSuccess), std::move(onFailure),
           [this, kind, anonymous](const std::string& json) {
               authenticated = true;
               const std::string id = ProfileIdOf(json);
               // profileIdOnSignIn is read at delivery, so a test may still change it between the
               // call and the drain.
               profileId = id.empty() ? profileIdOnSignIn : id;
               if (!anonymous.empty()) anonymousId = anonymous;
               authenticationType = kind;
           });
}

void FakeBackendClient::Initialize(const Settings& s) {
    settings = s;
    // Only the client name and the server address are recorded; a test reads the rest from
    // `settings`.
    calls_.push_back({"Initialize", {s.clientName, s.serverUrl}});
}

// Changes the settings without recording a call.
void FakeBackendClient::SetTimeout(std::chrono::milliseconds timeout) { settings.timeout = timeout; }

void FakeBackendClient::Reconnect(SuccessCallback onSuccess, FailureCallback onFailure) {
    Call call{"Reconnect", {anonymousId, profileId}};
    // Without this branch Answer would fall back to its default success, and a device with no
    // stored id would appear to reconnect. A test can still script the outcome by queueing a
    // "Reconnect" reply.
    if (anonymousId.empty() && !HasReply(call)) {
        calls_.push_back(std::move(call));
        queue_.Post([alive = alive_, onFailure = std::move(onFailure)] {
            if (*alive && onFailure) onFailure(kNotFoundStatus, kReasonNoStoredIdentity, "no stored identity");
        });
        return;
    }
    // Copied now, so the id stored on success is the one this call was made with.
    const std::string anonymous = anonymousId;
    SignIn(std::move(call), "anonymous", anonymous, std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::AuthenticateAnonymous(bool forceCreate, SuccessCallback onSuccess,
                                              FailureCallback onFailure) {
    // The made-up id is only stored when the sign-in succeeds; after a failure anonymousId is
    // still empty.
    const std::string anonymous = anonymousId.empty() ? "fake-installation" : anonymousId;
    SignIn({"AuthenticateAnonymous", {Flag(forceCreate)}}, "anonymous", anonymous, std::move(onSuccess),
           std::move(onFailure));
}

void FakeBackendClient::AuthenticateEmailPassword(const std::string& email, const std::string& password,
                                                  bool forceCreate, SuccessCallback onSuccess,
                                                  FailureCallback onFailure) {
    // The empty fourth argument keeps anonymousId as it was; the password is recorded as plain
    // text so tests can check it.
    SignIn({"AuthenticateEmailPassword", {email, password, Flag(forceCreate)}}, "email", "",
           std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::AuthenticateUniversal(const std::string& userId, const std::string& password,
                                              bool forceCreate, SuccessCallback onSuccess,
                                              FailureCallback onFailure) {
    SignIn({"AuthenticateUniversal", {userId, password, Flag(forceCreate)}}, "universal", "",
           std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::AuthenticateApple(const std::string& appleUserId, const std::string& identityToken,
                                          bool forceCreate, SuccessCallback onSuccess,
                                          FailureCallback onFailure) {
    SignIn({"AuthenticateApple", {appleUserId, identityToken, Flag(forceCreate)}}, "apple", "",
           std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::Logout(SuccessCallback onSuccess, FailureCallback onFailure) {
    // Clears the flags on success only. Both stored ids stay, so a later Reconnect finds the
    // installation id, and the closed callback is not run from here.
    Answer({"Logout", {}}, std::move(onSuccess), std::move(onFailure), [this](const std::string&) {
        authenticated = false;
        rttEnabled = false;
    });
}

void FakeBackendClient::DeleteUser(SuccessCallback onSuccess, FailureCallback onFailure) {
    // Has the same effect on the fake as Logout; a test that expects the ids to be gone has to
    // look for the ResetStored calls of the app.
    Answer({"DeleteUser", {}}, std::move(onSuccess), std::move(onFailure), [this](const std::string&) {
        authenticated = false;
        rttEnabled = false;
    });
}

void FakeBackendClient::AttachUniversalIdentity(const std::string& userId, const std::string& password,
                                                SuccessCallback onSuccess, FailureCallback onFailure) {
    Answer({"AttachUniversalIdentity", {userId, password}}, std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::AttachEmailIdentity(const std::string& email, const std::string& password,
                                            SuccessCallback onSuccess, FailureCallback onFailure) {
    Answer({"AttachEmailIdentity", {email, password}}, std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::AttachAppleIdentity(const std::string& appleUserId, const std::string& identityToken,
                                            SuccessCallback onSuccess, FailureCallback onFailure) {
    Answer({"AttachAppleIdentity", {appleUserId, identityToken}}, std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::DetachAppleIdentity(const std::string& appleUserId, bool continueAsAnonymous,
                                            SuccessCallback onSuccess, FailureCallback onFailure) {
    // The flag is recorded but has no effect on the fake's own state.
    Answer({"DetachAppleIdentity", {appleUserId, Flag(continueAsAnonymous)}}, std::move(onSuccess),
           std::move(onFailure));
}

void FakeBackendClient::ResetEmailPassword(const std::string& email, int tokenTtlMinutes,
                                           SuccessCallback onSuccess, FailureCallback onFailure) {
    Answer({"ResetEmailPassword", {email, std::to_string(tokenTtlMinutes)}}, std::move(onSuccess),
           std::move(onFailure));
}

void FakeBackendClient::RunScript(const std::string& scriptName, const std::string& jsonArguments,
                                  SuccessCallback onSuccess, FailureCallback onFailure) {
    Answer({"RunScript", {scriptName, jsonArguments}}, std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::AwardAchievements(const std::vector<std::string>& achievementIds,
                                          SuccessCallback onSuccess, FailureCallback onFailure) {
    // The whole list is a single argument, so a key such as "AwardAchievements:a,b" matches a call
    // with exactly those ids in that order.
    Answer({"AwardAchievements", {Join(achievementIds)}}, std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::RegisterPushDeviceToken(const std::string& deviceType, const std::string& deviceToken,
                                                SuccessCallback onSuccess, FailureCallback onFailure) {
    Answer({"RegisterPushDeviceToken", {deviceType, deviceToken}}, std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::UploadFileFromMemory(const std::string& cloudPath, const std::string& cloudFilename,
                                             bool shareable, bool replaceIfExists,
                                             const std::vector<std::uint8_t>& bytes,
                                             SuccessCallback onSuccess, FailureCallback onFailure) {
    // The content is not kept, only its size: three bytes are recorded as "3" in the last
    // argument.
    Answer({"UploadFileFromMemory",
            {cloudPath, cloudFilename, Flag(shareable), Flag(replaceIfExists), std::to_string(bytes.size())}},
           std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::UpdateUserPictureUrl(const std::string& pictureUrl, SuccessCallback onSuccess,
                                             FailureCallback onFailure) {
    Answer({"UpdateUserPictureUrl", {pictureUrl}}, std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::EnableRTT(SuccessCallback onSuccess, FailureCallback onFailure) {
    // This wrapper is never an empty function, so Answer enters it even when the caller gave no
    // onFailure, and the closed callback still runs.
    auto failed = [this, onFailure = std::move(onFailure)](int status, int reasonCode, const std::string& message) {
        if (onFailure) onFailure(status, reasonCode, message);
        // Called through a copy, because the callback may register another one and so replace the
        // function while it is running.
        auto callback = closedCallback;
        if (callback) callback();
    };
    Answer({"EnableRTT", {}}, std::move(onSuccess), std::move(failed),
           [this](const std::string&) { rttEnabled = true; });
}

void FakeBackendClient::DropRTT() {
    // Off at once, so pushes made before the drain are already refused; only the callback waits.
    rttEnabled = false;
    queue_.Post([this, alive = alive_] {
        if (!*alive) return;
        // Read at the drain, so a callback registered after DropRTT was called is the one that
        // runs.
        auto callback = closedCallback;
        if (callback) callback();
    });
}

void FakeBackendClient::ReopenRTT() {
    // Takes effect at once, so a test may push frames right after this call without draining
    // first.
    rttEnabled = true;
    queue_.Post([this, alive = alive_] {
        if (!*alive) return;
        auto callback = reopenedCallback;
        if (callback) callback();
    });
}

void FakeBackendClient::RegisterRTTReopenedCallback(std::function<void()> callback) {
    calls_.push_back({"RegisterRTTReopenedCallback", {}});
    // Replaces the earlier callback; one is held at a time, and an empty function turns the notice
    // off.
    reopenedCallback = std::move(callback);
}

void FakeBackendClient::RegisterRTTClosedCallback(std::function<void()> callback) {
    calls_.push_back({"RegisterRTTClosedCallback", {}});
    closedCallback = std::move(callback);
}

void FakeBackendClient::DisableRTT() {
    calls_.push_back({"DisableRTT", {}});
    // Switching off by the owner takes effect at once and does not run the closed callback; the
    // registered callbacks stay for the next EnableRTT.
    rttEnabled = false;
}

void FakeBackendClient::RegisterRTTEventCallback(EventCallback callback) {
    calls_.push_back({"RegisterRTTEventCallback", {}});
    eventCallback = std::move(callback);
}

void FakeBackendClient::RegisterRTTAsyncMatchCallback(EventCallback callback) {
    calls_.push_back({"RegisterRTTAsyncMatchCallback", {}});
    matchCallback = std::move(callback);
}

void FakeBackendClient::DeleteIncomingEvent(const std::string& eventId, SuccessCallback onSuccess,
                                            FailureCallback onFailure) {
    Answer({"DeleteIncomingEvent", {eventId}}, std::move(onSuccess), std::move(onFailure));
}

void FakeBackendClient::SendEvent(const std::string& toProfileId, const std::string& eventType,
                                  const std::string& jsonEventData, SuccessCallback onSuccess,
                                  FailureCallback onFailure) {
    Answer({"SendEvent", {toProfileId, eventType, jsonEventData}}, std::move(onSuccess), std::move(onFailure));
}

bool FakeBackendClient::PushRTTEvent(std::string json) { return Push(std::move(json), false); }

bool FakeBackendClient::PushAsyncMatchEvent(std::string json) { return Push(std::move(json), true); }

// Common path of both push methods; `match` selects the callback that gets the frame.
bool FakeBackendClient::Push(std::string json, bool match) {
    if (!rttEnabled) return false;
    queue_.Post([this, alive = alive_, json = std::move(json), match] {
        // Checked again because the channel may have gone off since the push: a frame followed by
        // DisableRTT before the drain is lost, although Push returned true.
        if (!*alive || !rttEnabled) return;
        auto callback = match ? matchCallback : eventCallback;
        if (callback) callback(json);
    });
    return true;
}

}  // namespace cloud
