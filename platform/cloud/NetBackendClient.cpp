/*
 * Sends the app's backend operations as JSON over HTTP, keeps the signed-in session, and runs the
 * real-time WebSocket channel with its reconnection. Most operations build a JSON object and pass
 * through Call, Send and Answer, which turns the response into one success or failure callback;
 * uploads build their own request and join at Send. A sign-in answer is checked and stored before
 * the caller hears of it, and later calls and the channel carry that session. Initialize must come
 * first, or operations fail through the queue. Losing the session, by logout, deletion or a 401,
 * also takes the channel down.
 */
#include "platform/cloud/NetBackendClient.h"

#include "platform/cloud/ReasonCodes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/net/Client.h"
#include "platform/net/WebSocket.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <random>
#include <utility>

namespace cloud {

namespace {

using Json = nlohmann::ordered_json;

// Handed to the success callback of an EnableRTT, where no service answer exists to pass on.
const char* const kOkAnswer = R"({"status":200,"data":{}})";

// Compact text on one line. The replace handler turns invalid UTF-8 into the replacement
// character; the default handler would throw on a player's malformed text.
std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Everything outside A-Z a-z 0-9 - _ ~ is percent-encoded, so no name can become a path.
std::string EncodeSegment(const std::string& text) {
    // The loop takes each char as unsigned, so bytes from 0x80 up stay positive for isalnum and
    // for the index into this table.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // High four bits first, then the low four: a dot is 0x2E, so 2 and 14 give "%2E".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Encodes each part between slashes and ends each with a slash, so a file name can be appended
// directly. Empty parts vanish: "a//b" and "/a/b/" both give "a/b/", and an empty path gives "".
std::string EncodePath(const std::string& path) {
    std::string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        // Without a further slash find returns npos, and min cuts that to the size; start then
        // becomes size + 1 and the loop ends.
        const auto end = std::min(path.find('/', start), path.size());
        if (end > start) out += EncodeSegment(path.substr(start, end - start)) + "/";
        start = end + 1;
    }
    return out;
}

// The leading bytes decide, not the file name. The sizes are tested before any byte is read, so
// empty or very short input falls through to the general type.
std::string ContentTypeOf(const std::vector<std::uint8_t>& bytes) {
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= sizeof png && std::equal(png, png + sizeof png, bytes.begin())) return "image/png";
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return "image/jpeg";
    return "application/octet-stream";
}

// A missing member and one of another type both read as "", so callers need a single emptiness
// test and no exception can come from a wrong type.
std::string Text(const nlohmann::json& json, const char* name) {
    auto it = json.find(name);
    return (it != json.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// The limit of 18 digits keeps std::stoll in range: the largest such number, 999999999999999999,
// is below the 64-bit maximum, which has 19 digits. Empty text is not a number.
bool IsDigits(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The kinds stored on the device, in the spelling the app compares against.
std::string StoredKind(const std::string& wireType) {
    // "Universal" on the wire becomes "universal" on the device.
    std::string out = wireType;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

// Sees an answer's "data" before the caller's success callback runs; false turns the answer
// into a failure (an answer the client cannot use).
using DataCheck = std::function<bool(const nlohmann::json& data)>;

// The whole state behind the client: connection, session, stored identity and channel. Its
// callbacks capture a plain pointer to it, so the destructor has to silence each of their sources.
struct NetBackendClient::Impl {
    // The jitter generator is seeded per client, so that many clients dropped at the same moment
    // do not all come back at the same moment.
    Impl(engine::MainThreadQueue& q, engine::Engine* e)
        : queue(q), engine(e), net(std::make_unique<net::Client>(q)), jitter(std::random_device{}()) {}

    // The flag goes down first, so tasks already posted do nothing when the queue reaches them.
    ~Impl() {
        *alive = false;
        // A pending back-off was started with this object as its owner and captures it; it must
        // not fire after the object is gone.
        if (engine) engine->Routines().StopAll(this);
        rtt.reset();
        net.reset();  // drops every answer still on its way
    }

    // Runs `task` on the main thread later, unless the client is gone by then.
    void Later(std::function<void()> task) {
        // The task holds its own share of the flag rather than reaching it through this object, so
        // the flag can still be read after destruction.
        queue.Post([alive = alive, task = std::move(task)] {
            if (*alive) task();
        });
    }

    // Used for failures found before anything is sent. Going through the queue keeps the promise
    // that no callback runs inside the call itself; an empty callback is accepted.
    void FailLater(FailureCallback onFailure, int status, int reason, std::string message) {
        Later([onFailure = std::move(onFailure), status, reason, message = std::move(message)] {
            if (onFailure) onFailure(status, reason, message);
        });
    }

    // One operation of the call endpoint. `onData` sees the answer's "data" before the caller's
    // success callback runs.
    void Call(const std::string& service, const std::string& operation, Json data,
              SuccessCallback onSuccess, FailureCallback onFailure,
              DataCheck onData = {}) {
        if (!initialized) {
            return FailLater(std::move(onFailure), kClientErrorStatus, kReasonNotInitialized,
                             "client not initialised");
        }
        net::HttpRequest request;
        request.method = "POST";
        request.url = baseUrl + "/api/v1/call";
        request.timeout = timeout;
        request.headers.emplace_back("Content-Type", "application/json");
        // Signed out, the call goes without the header; that is how a first sign-in travels.
        if (!session.empty()) request.headers.emplace_back("Authorization", "Bearer " + session);
        // The ordered JSON type keeps the members as written: service, operation, data.
        request.body = Dump(Json{{"service", service}, {"operation", operation}, {"data", std::move(data)}});
        Send(std::move(request), std::move(onSuccess), std::move(onFailure), std::move(onData));
    }

    void Send(net::HttpRequest request, SuccessCallback onSuccess, FailureCallback onFailure,
              DataCheck onData) {
        // The session is copied at sending time, because a sign-in or logout may change it before
        // the answer arrives; Answer compares the two.
        const std::string sentSession = session;
        net->Send(std::move(request), [this, sentSession, onSuccess = std::move(onSuccess),
                                       onFailure = std::move(onFailure),
                                       onData = std::move(onData)](const net::HttpResponse& response) {
            Answer(response, sentSession, onSuccess, onFailure, onData);
        });
    }

    // Sorts a response in order: no answer at all, a body that is not a JSON object, status 200,
    // any other status. Each path runs at most one of the two caller callbacks.
    void Answer(const net::HttpResponse& response, const std::string& sentSession,
                const SuccessCallback& onSuccess, const FailureCallback& onFailure,
                const DataCheck& onData) {
        auto fail = [&](int status, int reason, const std::string& message) {
            if (onFailure) onFailure(status, reason, message);
        };
        if (!response.Answered()) {
            if (response.timedOut) return fail(kClientErrorStatus, kReasonTimeout, "timed out");
            return fail(kClientErrorStatus, kReasonNetworkError, response.error);
        }
        // With exceptions turned off, bad text yields a discarded value, which is not an object
        // and so takes the branch below.
        const auto json = nlohmann::json::parse(response.body, nullptr, false);
        if (!json.is_object()) {
            // A failure must not carry status 200, so an unreadable 200 is reported with the
            // client's own status. An unreadable 502 page keeps its 502.
            const int status = response.status == 200 ? kClientErrorStatus : response.status;
            return fail(status, kReasonBadAnswer, "answer is not JSON");
        }
        if (response.status == 200) {
            auto data = json.find("data");
            if (data == json.end() || !data->is_object())
                return fail(kClientErrorStatus, kReasonBadAnswer, "answer without data");
            // The check also applies the answer's effects, such as storing the session, so the
            // caller's success callback already sees the new state.
            if (onData && !onData(*data))
                return fail(kClientErrorStatus, kReasonBadAnswer, "answer without the expected members");
            // The caller gets the body exactly as received, not a text rebuilt from the parsed
            // value.
            if (onSuccess) onSuccess(response.body);
            return;
        }
        const int status = response.status;
        // A missing or non-integer code becomes 0 instead of throwing.
        const int reason = json.contains("reason_code") && json["reason_code"].is_number_integer()
                               ? json["reason_code"].get<int>()
                               : 0;
        const std::string message = Text(json, "status_message");
        // The service ended this session: later calls are not signed in. An answer to a call
        // made under an older session leaves a newer one alone.
        if (response.status == 401 && sentSession == session) {
            // Cleared before the channel is taken down, so the closed callback already finds the
            // client signed out. Example: a call sent under session A answers 401 after session B
            // began; A differs from B and B stays.
            session.clear();
            LoseChannel();
        }
        // Comes last: the caller's failure callback runs after the session has ended and after the
        // closed callback, if the channel was on.
        fail(status, reason, message);
    }

    // `reconnect`: the stored identity resumed; it keeps the kind the player first signed in
    // with, so a player secured by a password is not reported as anonymous after a restart.
    void Authenticate(const std::string& wireType, const std::string& externalId,
                      const std::string& token, bool forceCreate, SuccessCallback onSuccess,
                      FailureCallback onFailure, bool reconnect = false) {
        const bool anonymous = wireType == "Anonymous";
        // Only an anonymous sign-in names the stored profile; the other kinds send an empty id and
        // take the profile the service answers with.
        const std::string profileId = anonymous ? identity.profileId() : std::string();
        Json data{{"authenticationType", wireType},
                  {"externalId", externalId},
                  {"authenticationToken", token},
                  {"profileId", profileId},
                  {"forceCreate", forceCreate}};
        // A password sign-in brings a new installation id for the service to link to the
        // profile, so the next start can reconnect without the password.
        std::string installationId;
        if (wireType == "Email" || wireType == "Universal") {
            // The new id is only proposed here. It is stored in OnSignedIn, and only if the answer
            // confirms the link.
            installationId = StoredIdentity::NewInstallationId();
            data["installationId"] = installationId;
        }
        // The check remembers the installation id that was sent, since the stored one may be a
        // different one or absent. For "Apple" none is generated and the remembered id is empty.
        Call("authentication", "AUTHENTICATE", std::move(data), std::move(onSuccess), std::move(onFailure),
             [this, wireType, reconnect, anonymousId = anonymous ? externalId : installationId](const nlohmann::json& answer) {
                 return OnSignedIn(wireType, anonymousId, answer, reconnect);
             });
    }

    // `anonymousId`: the installation id sent (the one signed in with, or the one to link).
    bool OnSignedIn(const std::string& wireType, const std::string& anonymousId,
                    const nlohmann::json& answer, bool reconnect) {
        const std::string newSession = Text(answer, "sessionId");
        const std::string profileId = Text(answer, "profileId");
        // Tested before anything is changed, so an answer lacking either id leaves the earlier
        // session and stored identity as they were and reaches the caller as a failure.
        if (newSession.empty() || profileId.empty()) return false;
        session = newSession;
        const auto linkedMember = answer.find("installationLinked");
        // An anonymous sign-in used the id itself, so it counts as linked. For the rest the answer
        // must carry installationLinked as a true boolean; when it is absent or false, the id
        // already stored is kept.
        const bool linked = wireType == "Anonymous" ||
                            (linkedMember != answer.end() && linkedMember->is_boolean() && linkedMember->get<bool>());
        std::string kind = StoredKind(wireType);
        // With "email" stored, a reconnect travels as "Anonymous" but leaves "email" in place.
        // Only when no kind is stored does it become "anonymous".
        if (reconnect && !identity.authenticationType().empty()) kind = identity.authenticationType();
        identity.Set(linked ? anonymousId : identity.anonymousId(), profileId, std::move(kind));
        return true;
    }

    // Run from the checks of Logout and DeleteUser, hence before the caller's success callback.
    // The session goes first, so an EnableRTT made from the closed callback fails as not signed in
    // instead of using the ended session.
    void EndSession() {
        session.clear();
        LoseChannel();
    }

    // The channel's states: off; opening at the owner's request; open; and, after an open
    // channel dropped, coming back (`reconnecting`: waiting out a back-off or trying again).
    // The registered callbacks stay through all of them.
    void OpenChannel(SuccessCallback onSuccess, FailureCallback onFailure) {
        if (!initialized) {
            return FailLater(std::move(onFailure), kClientErrorStatus, kReasonNotInitialized,
                             "client not initialised");
        }
        // Already open: nothing to do, but the answer still goes through the queue.
        if (rttOpen) {
            return Later([onSuccess = std::move(onSuccess)] {
                if (onSuccess) onSuccess(kOkAnswer);
            });
        }
        // Callers join the list before the test for a running attempt, so several calls during one
        // opening share its outcome.
        rttWaiting.emplace_back(std::move(onSuccess), std::move(onFailure));
        if (rtt) return;  // already opening: answered when the opening ends
        // The reconnecting flag and the attempt count stay as they are. If this try succeeds, the
        // reopened callback runs as well as the success callback; if it fails, the back-off goes
        // on from the same count.
        CancelRetry();    // asked for while waiting out a back-off: try now
        if (session.empty()) {
            // Nothing to give up: the owner enables the channel again once signed in.
            auto waiting = std::move(rttWaiting);
            // A moved-from vector has no guaranteed content, so it is emptied explicitly before it
            // is used again.
            rttWaiting.clear();
            for (auto& [success, failure] : waiting)
                FailLater(std::move(failure), 401, 40101, "not signed in");
            reconnecting = false;
            return;
        }
        Connect();
    }

    // Callers make sure that a session exists and that no socket is held. From here until
    // OnChannelOpen a socket without rttOpen means "opening".
    void Connect() {
        net::WebSocketRequest request;
        request.url = rttUrl;
        request.timeout = timeout;
        request.headers.emplace_back("Authorization", "Bearer " + session);
        net::WebSocketHandlers handlers;
        handlers.onOpen = [this] { OnChannelOpen(); };
        handlers.onMessage = [this](const std::string& text) { OnChannelFrame(text); };
        handlers.onFailed = [this](const std::string& reason) { OnChannelFailed(reason); };
        handlers.onClosed = [this](const std::string&) { OnChannelClosed(); };
        rtt = net->Connect(std::move(request), std::move(handlers));
    }

    void OnChannelOpen() {
        // Read before the flag is reset below, as it tells a mended drop from a first opening.
        const bool cameBack = reconnecting;
        rttOpen = true;
        reconnecting = false;
        attempts = 0;
        // Moved out before the callbacks run, because a callback may call back into the channel
        // and change the list during the loop.
        auto waiting = std::move(rttWaiting);
        rttWaiting.clear();
        for (auto& [success, failure] : waiting)
            if (success) success(kOkAnswer);
        // The reopened callback runs only after a drop, and after the waiting callers have been
        // answered. It is copied because it may register another one while running.
        if (auto callback = reopenedCallback; cameBack && callback) callback();
    }

    // An opening or a reconnection attempt failed.
    void OnChannelFailed(const std::string& reason) {
        rtt.reset();
        rttOpen = false;
        auto waiting = std::move(rttWaiting);
        rttWaiting.clear();
        // The reason arrives as text only, so a time-out is recognised by its exact wording; any
        // other wording counts as a network error.
        const int code = reason == "timed out" ? kReasonTimeout : kReasonNetworkError;
        for (auto& [success, failure] : waiting)
            if (failure) failure(kClientErrorStatus, code, reason);
        // Only a channel that was open before is tried again. A first opening that fails is given
        // up at once, with the closed callback following the failure callbacks.
        if (reconnecting)
            ScheduleRetry();
        else
            GiveUpChannel();
    }

    // The service closed the channel, or the connection broke.
    void OnChannelClosed() {
        const bool wasOpen = rttOpen;
        rtt.reset();
        rttOpen = false;
        // A close before the channel had opened counts as a failed attempt. It must not reach the
        // lines below, which would set the attempt count back to 0 and so retry without end.
        if (!rttWaiting.empty() || !wasOpen) return OnChannelFailed("closed");
        // Set before the retry is planned, so IsRTTEnabled stays true while the channel is being
        // brought back.
        reconnecting = true;
        attempts = 0;
        ScheduleRetry();
    }

    void ScheduleRetry() {
        // Without an engine there is no clock to wait on, so a drop is final. With maxAttempts at
        // 3, counts 0, 1 and 2 each plan a try, and the next failure arrives with count 3 and
        // gives up.
        if (!engine || session.empty() || attempts >= settings.rttReconnect.maxAttempts) return GiveUpChannel();
        const double unit = std::uniform_real_distribution<double>(0.0, 1.0)(jitter);
        // The count is passed before it is raised, so the first delay is computed for attempt 0.
        // The random unit lies from 0 up to but not including 1.
        const double delay = RttReconnectDelay(settings.rttReconnect, attempts, unit);
        ++attempts;
        retryPending = true;
        retry = engine->Invoke(this, delay, [this] {
            // The handle is spent once this runs; clearing the flag keeps CancelRetry from
            // cancelling it afterwards.
            retryPending = false;
            // Tested again at firing time, since the session or the channel may have changed
            // during the wait.
            if (!rtt && reconnecting && !session.empty()) Connect();
        });
    }

    // The handle means something only while retryPending is set, so a call with nothing pending
    // does nothing.
    void CancelRetry() {
        if (retryPending && engine) engine->CancelInvoke(retry);
        retryPending = false;
    }

    // The channel is off for good until the owner enables it again; the owner hears of it.
    void GiveUpChannel() {
        // Expects the socket to be released already. All state is reset before the callback, so
        // the owner may enable the channel again from inside it.
        reconnecting = false;
        attempts = 0;
        CancelRetry();
        auto callback = closedCallback;
        if (callback) callback();
    }

    // The session ended: the channel closes and the owner hears of it.
    void LoseChannel() {
        // Noted before CloseChannel wipes these very fields. If the channel was already off, the
        // owner hears nothing.
        const bool wasOn = rttOpen || rtt || reconnecting;
        CloseChannel();
        if (wasOn) GiveUpChannel();
    }

    // Closing by the owner: callbacks of an opening still waiting fail later, and a dropped
    // channel is not brought back.
    void CloseChannel() {
        reconnecting = false;
        attempts = 0;
        CancelRetry();
        // No socket is held while the channel is off or waiting out a back-off. The closed
        // callback is not run here, since the owner asked for the close; LoseChannel adds it when
        // the session ended.
        if (rtt) rtt->Close();
        rtt.reset();
        rttOpen = false;
        auto waiting = std::move(rttWaiting);
        rttWaiting.clear();
        for (auto& [success, failure] : waiting)
            FailLater(std::move(failure), kClientErrorStatus, kReasonChannelClosed, "channel closed");
    }

    void OnChannelFrame(const std::string& text) {
        // Text that is not a JSON object is dropped silently, and so is a frame whose service
        // matches none of the branches below.
        const auto json = nlohmann::json::parse(text, nullptr, false);
        if (!json.is_object()) return;
        const std::string service = json.value("service", std::string());
        // Copies: a callback may register another one.
        if (service == "event") {
            // The callback gets the whole frame text, not just its payload.
            auto callback = eventCallback;
            if (callback) callback(text);
        } else if (service == "asyncMatch") {
            auto callback = matchCallback;
            if (callback) callback(text);
        } else if (service == "rtt" && json.value("operation", std::string()) == "RESYNC") {
            // The service lost frames meant for this channel: the same as a mended drop.
            auto callback = reopenedCallback;
            if (callback) callback();
        }
    }

    engine::MainThreadQueue& queue;
    engine::Engine* engine = nullptr;  // the clock of the back-off; none: no reconnection
    std::unique_ptr<net::Client> net;
    // Shared with each posted task, so it outlives this object for as long as such a task is
    // queued.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool initialized = false;
    Settings settings;
    std::string baseUrl;
    std::string rttUrl;
    std::chrono::milliseconds timeout{15000};
    StoredIdentity identity;
    // Empty means signed out; IsAuthenticated and the request headers all derive from this one
    // value. It is kept in memory and not written with the stored identity.
    std::string session;

    // Together with the next field this gives the state: null is off or between attempts, held but
    // not open is opening, held and open is in use.
    std::unique_ptr<net::WebSocket> rtt;
    bool rttOpen = false;
    // Callers of EnableRTT whose opening has not ended yet. Each pair is taken out once and
    // answered through one of its two callbacks.
    std::vector<std::pair<SuccessCallback, FailureCallback>> rttWaiting;
    EventCallback eventCallback;
    EventCallback matchCallback;
    std::function<void()> closedCallback;
    std::function<void()> reopenedCallback;
    bool reconnecting = false;
    int attempts = 0;  // reconnection attempts since the channel dropped
    bool retryPending = false;
    engine::RoutineHandle retry{};
    std::mt19937 jitter;
};

// Without an engine calls work as usual, but a dropped channel is reported closed at once.
NetBackendClient::NetBackendClient(engine::MainThreadQueue& queue)
    : impl_(std::make_unique<Impl>(queue, nullptr)) {}

NetBackendClient::NetBackendClient(engine::Engine& engine)
    : impl_(std::make_unique<Impl>(engine.Queue(), &engine)) {}

// Defined here, where Impl is complete, because the unique_ptr needs the full type to destroy it.
NetBackendClient::~NetBackendClient() = default;

void NetBackendClient::Initialize(const Settings& settings) {
    impl_->settings = settings;
    // Trailing slashes are removed because the paths appended later start with one.
    std::string base = settings.serverUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    impl_->baseUrl = base;
    // The channel uses the same host and the matching scheme: https becomes wss and http becomes
    // ws. The 8 and 7 are the lengths of the prefixes cut off.
    if (base.rfind("https://", 0) == 0) {
        impl_->rttUrl = "wss://" + base.substr(8) + "/api/v1/rtt";
    } else if (base.rfind("http://", 0) == 0) {
        impl_->rttUrl = "ws://" + base.substr(7) + "/api/v1/rtt";
    } else {
        impl_->rttUrl = base + "/api/v1/rtt";  // refused by the connection as a bad address
    }
    impl_->timeout = settings.timeout;
    impl_->identity.Load(settings.profileFolder);
    impl_->initialized = true;
}

// Requests already sent keep their time-out. Initialize overwrites this value with the one from
// its settings, so a call made before it has no lasting effect.
void NetBackendClient::SetTimeout(std::chrono::milliseconds timeout) { impl_->timeout = timeout; }

std::string NetBackendClient::GetStoredAnonymousId() const { return impl_->identity.anonymousId(); }
std::string NetBackendClient::GetStoredProfileId() const { return impl_->identity.profileId(); }
std::string NetBackendClient::GetStoredAuthenticationType() const {
    return impl_->identity.authenticationType();
}
void NetBackendClient::ResetStoredAnonymousId() { impl_->identity.ClearAnonymousId(); }
void NetBackendClient::ResetStoredProfileId() { impl_->identity.ClearProfileId(); }
bool NetBackendClient::IsAuthenticated() const { return !impl_->session.empty(); }

std::string NetBackendClient::SessionAuthorization() const {
    return impl_->session.empty() ? "" : "Bearer " + impl_->session;
}

void NetBackendClient::Reconnect(SuccessCallback onSuccess, FailureCallback onFailure) {
    const std::string anonymousId = impl_->identity.anonymousId();
    if (anonymousId.empty()) {
        // Fails without contacting the service, as there is no id to sign in with.
        return impl_->FailLater(std::move(onFailure), kNotFoundStatus, kReasonNoStoredIdentity,
                                "no stored identity");
    }
    // Passing false for forceCreate asks the service not to create a profile, and the reconnect
    // flag keeps the stored kind.
    impl_->Authenticate("Anonymous", anonymousId, "", false, std::move(onSuccess), std::move(onFailure),
                        /*reconnect=*/true);
}

void NetBackendClient::AuthenticateAnonymous(bool forceCreate, SuccessCallback onSuccess,
                                             FailureCallback onFailure) {
    std::string anonymousId = impl_->identity.anonymousId();
    // A new id is held only in this variable until the sign-in succeeds; after a failed first
    // sign-in the next try makes another one.
    if (anonymousId.empty()) anonymousId = StoredIdentity::NewInstallationId();
    impl_->Authenticate("Anonymous", anonymousId, "", forceCreate, std::move(onSuccess),
                        std::move(onFailure));
}

void NetBackendClient::AuthenticateEmailPassword(const std::string& email, const std::string& password,
                                                 bool forceCreate, SuccessCallback onSuccess,
                                                 FailureCallback onFailure) {
    impl_->Authenticate("Email", email, password, forceCreate, std::move(onSuccess), std::move(onFailure));
}

void NetBackendClient::AuthenticateUniversal(const std::string& userId, const std::string& password,
                                             bool forceCreate, SuccessCallback onSuccess,
                                             FailureCallback onFailure) {
    impl_->Authenticate("Universal", userId, password, forceCreate, std::move(onSuccess),
                        std::move(onFailure));
}

void NetBackendClient::AuthenticateApple(const std::string& appleUserId, const std::string& identityToken,
                                         bool forceCreate, SuccessCallback onSuccess,
                                         FailureCallback onFailure) {
    impl_->Authenticate("Apple", appleUserId, identityToken, forceCreate, std::move(onSuccess),
                        std::move(onFailure));
}

void NetBackendClient::Logout(SuccessCallback onSuccess, FailureCallback onFailure) {
    // The session ends only on a successful answer; after a time-out the client stays signed in.
    // The stored ids are kept, so a later Reconnect can use them.
    impl_->Call("authentication", "LOGOUT", Json::object(), std::move(onSuccess), std::move(onFailure),
                [this](const nlohmann::json&) {
                    impl_->EndSession();
                    return true;
                });
}

void NetBackendClient::DeleteUser(SuccessCallback onSuccess, FailureCallback onFailure) {
    // Ends the session just as Logout does. The ids on the device are not cleared here; the
    // ResetStored methods do that.
    impl_->Call("account", "DELETE", Json::object(), std::move(onSuccess), std::move(onFailure),
                [this](const nlohmann::json&) {
                    impl_->EndSession();
                    return true;
                });
}

void NetBackendClient::AttachUniversalIdentity(const std::string& userId, const std::string& password,
                                               SuccessCallback onSuccess, FailureCallback onFailure) {
    // Attaching changes neither the session nor the kind stored on the device; the same holds for
    // the other attach calls.
    impl_->Call("identity", "ATTACH",
                Json{{"authenticationType", "Universal"}, {"externalId", userId}, {"authenticationToken", password}},
                std::move(onSuccess), std::move(onFailure));
}

void NetBackendClient::AttachEmailIdentity(const std::string& email, const std::string& password,
                                           SuccessCallback onSuccess, FailureCallback onFailure) {
    impl_->Call("identity", "ATTACH",
                Json{{"authenticationType", "Email"}, {"externalId", email}, {"authenticationToken", password}},
                std::move(onSuccess), std::move(onFailure));
}

void NetBackendClient::AttachAppleIdentity(const std::string& appleUserId, const std::string& identityToken,
                                           SuccessCallback onSuccess, FailureCallback onFailure) {
    impl_->Call("identity", "ATTACH",
                Json{{"authenticationType", "Apple"},
                     {"externalId", appleUserId},
                     {"authenticationToken", identityToken}},
                std::move(onSuccess), std::move(onFailure));
}

void NetBackendClient::DetachAppleIdentity(const std::string& appleUserId, bool continueAsAnonymous,
                                           SuccessCallback onSuccess, FailureCallback onFailure) {
    impl_->Call("identity", "DETACH",
                Json{{"authenticationType", "Apple"},
                     {"externalId", appleUserId},
                     {"continueAsAnonymous", continueAsAnonymous}},
                std::move(onSuccess), std::move(onFailure));
}

void NetBackendClient::ResetEmailPassword(const std::string& email, int /*tokenTtlMinutes*/,
                                          SuccessCallback onSuccess, FailureCallback onFailure) {
    // The link's lifetime (1440 minutes) is the service's; the protocol carries none.
    impl_->Call("authentication", "RESET_EMAIL_PASSWORD", Json{{"externalId", email}},
                std::move(onSuccess), std::move(onFailure));
}

void NetBackendClient::RunScript(const std::string& scriptName, const std::string& jsonArguments,
                                 SuccessCallback onSuccess, FailureCallback onFailure) {
    // Empty text counts as "{}". A list such as "[1]" or broken text is refused here, and valid
    // arguments are embedded as an object, not as a quoted string.
    auto arguments = Json::parse(jsonArguments.empty() ? "{}" : jsonArguments, nullptr, false);
    if (!arguments.is_object()) {
        return impl_->FailLater(std::move(onFailure), kBadRequestStatus, kReasonMalformed,
                                "script arguments are not a JSON object");
    }
    impl_->Call("script", "RUN", Json{{"scriptName", scriptName}, {"scriptData", std::move(arguments)}},
                std::move(onSuccess), std::move(onFailure));
}

void NetBackendClient::AwardAchievements(const std::vector<std::string>& achievementIds,
                                         SuccessCallback onSuccess, FailureCallback onFailure) {
    // The ids become a JSON array; an empty list is still sent, as an empty array.
    impl_->Call("achievement", "AWARD", Json{{"achievements", achievementIds}}, std::move(onSuccess),
                std::move(onFailure));
}

void NetBackendClient::RegisterPushDeviceToken(const std::string& deviceType, const std::string& deviceToken,
                                               SuccessCallback onSuccess, FailureCallback onFailure) {
    impl_->Call("push", "REGISTER", Json{{"deviceType", deviceType}, {"deviceToken", deviceToken}},
                std::move(onSuccess), std::move(onFailure));
}

void NetBackendClient::UploadFileFromMemory(const std::string& cloudPath, const std::string& cloudFilename,
                                            bool shareable, bool replaceIfExists,
                                            const std::vector<std::uint8_t>& bytes,
                                            SuccessCallback onSuccess, FailureCallback onFailure) {
    // An upload does not pass through Call, so it needs its own test for initialisation.
    if (!impl_->initialized) {
        return impl_->FailLater(std::move(onFailure), kClientErrorStatus, kReasonNotInitialized,
                                "client not initialised");
    }
    net::HttpRequest request;
    request.method = "PUT";
    // Path "a//b" with name "c.png" gives "a/b/c%2Epng" after the files prefix, followed by the
    // two flags as query values.
    request.url = impl_->baseUrl + "/api/v1/files/" + EncodePath(cloudPath) + EncodeSegment(cloudFilename) +
                  "?shareable=" + (shareable ? "true" : "false") +
                  "&replace=" + (replaceIfExists ? "true" : "false");
    request.timeout = impl_->timeout;
    request.headers.emplace_back("Content-Type", ContentTypeOf(bytes));
    if (!impl_->session.empty()) request.headers.emplace_back("Authorization", "Bearer " + impl_->session);
    request.body.assign(bytes.begin(), bytes.end());
    // There is no extra check, yet Answer still demands a "data" object in a 200 answer.
    impl_->Send(std::move(request), std::move(onSuccess), std::move(onFailure), {});
}

void NetBackendClient::UpdateUserPictureUrl(const std::string& pictureUrl, SuccessCallback onSuccess,
                                            FailureCallback onFailure) {
    impl_->Call("profile", "SET_PICTURE_URL", Json{{"pictureUrl", pictureUrl}}, std::move(onSuccess),
                std::move(onFailure));
}

// False during a first opening, true during the back-off after a drop.
bool NetBackendClient::IsRTTEnabled() const { return impl_->rttOpen || impl_->reconnecting; }

void NetBackendClient::EnableRTT(SuccessCallback onSuccess, FailureCallback onFailure) {
    impl_->OpenChannel(std::move(onSuccess), std::move(onFailure));
}

// Callers still waiting for an opening get a failure through the queue; the closed callback is not
// run.
void NetBackendClient::DisableRTT() { impl_->CloseChannel(); }

void NetBackendClient::RegisterRTTEventCallback(EventCallback callback) {
    impl_->eventCallback = std::move(callback);
}

void NetBackendClient::RegisterRTTAsyncMatchCallback(EventCallback callback) {
    impl_->matchCallback = std::move(callback);
}

void NetBackendClient::RegisterRTTClosedCallback(std::function<void()> callback) {
    impl_->closedCallback = std::move(callback);
}

void NetBackendClient::RegisterRTTReopenedCallback(std::function<void()> callback) {
    impl_->reopenedCallback = std::move(callback);
}

void NetBackendClient::DeleteIncomingEvent(const std::string& eventId, SuccessCallback onSuccess,
                                           FailureCallback onFailure) {
    // A short decimal id is sent as a number, so "42" becomes 42. Anything else, including an id
    // of 19 or more digits, is sent unchanged as text.
    Json id = IsDigits(eventId) ? Json(std::stoll(eventId)) : Json(eventId);
    impl_->Call("event", "DELETE_INCOMING", Json{{"evId", std::move(id)}}, std::move(onSuccess),
                std::move(onFailure));
}

void NetBackendClient::SendEvent(const std::string& toProfileId, const std::string& eventType,
                                 const std::string& jsonEventData, SuccessCallback onSuccess,
                                 FailureCallback onFailure) {
    // Same rule as for script arguments: empty text becomes "{}", and anything that is not an
    // object fails without being sent.
    auto eventData = Json::parse(jsonEventData.empty() ? "{}" : jsonEventData, nullptr, false);
    if (!eventData.is_object()) {
        return impl_->FailLater(std::move(onFailure), kBadRequestStatus, kReasonMalformed,
                                "event data is not a JSON object");
    }
    impl_->Call("event", "SEND",
                Json{{"toProfileId", toProfileId}, {"eventType", eventType}, {"eventData", std::move(eventData)}},
                std::move(onSuccess), std::move(onFailure));
}

}  // namespace cloud
