/*
 * Wraps another backend client and keeps a count of the requests that have not been answered yet.
 * Each request method passes its two callbacks through Track, which raises the count, and then
 * forwards its arguments unchanged to the inner client with the wrapped callbacks. The first of
 * the two callbacks to arrive lowers the count again and then calls the caller's own. A request
 * method added later has to take the same path, or its requests will not be counted.
 */
#include "tests/client/support/CountingBackendClient.h"

namespace apptest {

// Takes ownership of the inner client, which must not be null, because the request methods
// dereference it without a check.
CountingBackendClient::CountingBackendClient(std::unique_ptr<cloud::BackendClient> inner)
    : inner_(std::move(inner)) {}

// Does not wait for open requests. Their wrapped callbacks can outlive this object, which is why
// Track gives them only a weak hold on the counter.
CountingBackendClient::~CountingBackendClient() = default;

// Counts one request and returns the pair of callbacks to hand to the inner client. If neither is
// ever called, the request stays counted. Counter and flag are plain values without locking, so
// requests and callbacks belong on one thread.
std::pair<cloud::SuccessCallback, cloud::FailureCallback> CountingBackendClient::Track(cloud::SuccessCallback s,
                                                                                      cloud::FailureCallback f) {
    // Raised before the request is forwarded: if the inner client answers within the call itself,
    // the count goes 0, 1, 0 and never drops below zero.
    ++*inFlight_;
    // Shared by both callbacks and by every copy made of them, so the request as a whole ends only
    // once.
    auto open = std::make_shared<bool>(true);
    // A callback stored somewhere must neither keep the counter alive nor write to it after the
    // client is gone.
    std::weak_ptr<int> counter = inFlight_;
    auto end = [open, counter] {
        // A repeated answer, or a failure after a success, leaves the count alone; it is still
        // passed on to the caller.
        if (!*open) return;
        *open = false;
        // Locking gives null once the client has been destroyed, and then there is nothing left to
        // count.
        if (auto c = counter.lock()) --*c;
    };
    return {[s = std::move(s), end](const std::string& json) {
                // Lowered before the caller's callback runs. If that callback starts a new
                // request, the count goes 1, 0, 1, and code in the callback no longer sees its own
                // request as open.
                end();
                // Callers may pass an empty callback. The inner client still receives a callable
                // one, so the request is counted down either way.
                if (s) s(json);
            },
            [f = std::move(f), end](int status, int reason, const std::string& message) {
                // A failure ends the request just as a success does; the count says nothing about
                // the outcome.
                end();
                if (f) f(status, reason, message);
            }};
}

// The wrapped callbacks are passed on as named values, so the inner client may copy them; the
// copies still share one flag.
void CountingBackendClient::Reconnect(cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->Reconnect(ok, fail);
}
void CountingBackendClient::AuthenticateAnonymous(bool forceCreate, cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->AuthenticateAnonymous(forceCreate, ok, fail);
}
// Email and password are neighbours of the same type, so the compiler would not notice if they
// were swapped when forwarding. The same holds for the string pairs in the methods below.
void CountingBackendClient::AuthenticateEmailPassword(const std::string& email, const std::string& password,
                                                      bool forceCreate, cloud::SuccessCallback s,
                                                      cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->AuthenticateEmailPassword(email, password, forceCreate, ok, fail);
}
void CountingBackendClient::AuthenticateUniversal(const std::string& userId, const std::string& password,
                                                  bool forceCreate, cloud::SuccessCallback s,
                                                  cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->AuthenticateUniversal(userId, password, forceCreate, ok, fail);
}
void CountingBackendClient::AuthenticateApple(const std::string& appleUserId, const std::string& identityToken,
                                              bool forceCreate, cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->AuthenticateApple(appleUserId, identityToken, forceCreate, ok, fail);
}
// Does not reset the count: requests that were open before the logout stay counted until their own
// callbacks arrive.
void CountingBackendClient::Logout(cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->Logout(ok, fail);
}
void CountingBackendClient::DeleteUser(cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->DeleteUser(ok, fail);
}
void CountingBackendClient::AttachUniversalIdentity(const std::string& userId, const std::string& password,
                                                    cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->AttachUniversalIdentity(userId, password, ok, fail);
}
void CountingBackendClient::AttachEmailIdentity(const std::string& email, const std::string& password,
                                                cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->AttachEmailIdentity(email, password, ok, fail);
}
void CountingBackendClient::AttachAppleIdentity(const std::string& appleUserId, const std::string& identityToken,
                                                cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->AttachAppleIdentity(appleUserId, identityToken, ok, fail);
}
void CountingBackendClient::DetachAppleIdentity(const std::string& appleUserId, bool continueAsAnonymous,
                                                cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->DetachAppleIdentity(appleUserId, continueAsAnonymous, ok, fail);
}
void CountingBackendClient::ResetEmailPassword(const std::string& email, int tokenTtlMinutes,
                                               cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->ResetEmailPassword(email, tokenTtlMinutes, ok, fail);
}
// The arguments go through as unparsed JSON text. Any answer on the success callback ends the
// request, even if the script's JSON reports an error of its own.
void CountingBackendClient::RunScript(const std::string& scriptName, const std::string& jsonArguments,
                                      cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->RunScript(scriptName, jsonArguments, ok, fail);
}
// The whole list is one request, so the count rises by one however many ids it holds.
void CountingBackendClient::AwardAchievements(const std::vector<std::string>& achievementIds,
                                              cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->AwardAchievements(achievementIds, ok, fail);
}
void CountingBackendClient::RegisterPushDeviceToken(const std::string& deviceType, const std::string& deviceToken,
                                                    cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->RegisterPushDeviceToken(deviceType, deviceToken, ok, fail);
}
// The bytes are forwarded by reference and not copied here. Two strings and two flags stand side
// by side, so their order has to match the inner client's exactly.
void CountingBackendClient::UploadFileFromMemory(const std::string& cloudPath, const std::string& cloudFilename,
                                                 bool shareable, bool replaceIfExists,
                                                 const std::vector<std::uint8_t>& bytes, cloud::SuccessCallback s,
                                                 cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->UploadFileFromMemory(cloudPath, cloudFilename, shareable, replaceIfExists, bytes, ok, fail);
}
void CountingBackendClient::UpdateUserPictureUrl(const std::string& pictureUrl, cloud::SuccessCallback s,
                                                 cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->UpdateUserPictureUrl(pictureUrl, ok, fail);
}
// Only the enabling is counted, up to its first callback; what arrives over the connection
// afterwards does not change the count.
void CountingBackendClient::EnableRTT(cloud::SuccessCallback s, cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->EnableRTT(ok, fail);
}
void CountingBackendClient::DeleteIncomingEvent(const std::string& eventId, cloud::SuccessCallback s,
                                                cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->DeleteIncomingEvent(eventId, ok, fail);
}
// Counts until the backend answers the send; whether the receiving player has handled the event
// plays no part.
void CountingBackendClient::SendEvent(const std::string& toProfileId, const std::string& eventType,
                                      const std::string& jsonEventData, cloud::SuccessCallback s,
                                      cloud::FailureCallback f) {
    auto [ok, fail] = Track(std::move(s), std::move(f));
    inner_->SendEvent(toProfileId, eventType, jsonEventData, ok, fail);
}

}  // namespace apptest
