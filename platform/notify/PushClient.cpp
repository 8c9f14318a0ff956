/*
 * Keeps the device connected to the push relay, shows what arrives and posts notifications over
 * HTTP. Initialize loads the key and the push id, and Listen opens the socket once consent allows
 * it. An incoming frame goes through OnFrame and the owner's filter to Show, which picks the
 * desktop daemon or the app's window. A lost socket goes through Lost, which arranges a delayed
 * Connect. The flags listening and retryPending, with the socket pointer, decide whether a
 * connection may start, so attempts do not overlap.
 */
#include "platform/notify/PushClient.h"

#include "platform/device/PlatformLog.h"
#include "platform/engine/Engine.h"
#include "platform/net/Client.h"
#include "platform/notify/DesktopNotifier.h"
#include "platform/notify/DeviceKey.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace notify {

namespace {
using Json = nlohmann::ordered_json;

constexpr double kFirstRetrySeconds = 1;
constexpr double kLongestRetrySeconds = 60;

// One line without indentation. Bytes that are not valid UTF-8 are replaced, where the default
// handler would throw.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The 8 and 7 are the lengths of the prefixes cut off. A URL with neither prefix keeps its scheme,
// so one already in WebSocket form works too.
std::string SocketUrl(const std::string& serviceUrl) {
    std::string base = serviceUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.rfind("https://", 0) == 0) return "wss://" + base.substr(8) + "/api/v1/push";
    if (base.rfind("http://", 0) == 0) return "ws://" + base.substr(7) + "/api/v1/push";
    return base + "/api/v1/push";
}

std::string PostUrl(const std::string& host) {
    std::string base = host;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/api/v1/notifications";
}

// A transport error wins. Otherwise the text is the status, with the relay's message when the body
// has one: a 403 with an empty body gives "HTTP 403". Bad JSON parses to a non-object and does not
// throw.
std::string ErrorOf(const net::HttpResponse& response) {
    if (!response.error.empty()) return response.error;
    Json answer = Json::parse(response.body, nullptr, false);
    if (answer.is_object() && answer.contains("status_message") && answer["status_message"].is_string())
        return "HTTP " + std::to_string(response.status) + ": " + answer["status_message"].get<std::string>();
    return "HTTP " + std::to_string(response.status);
}
}  // namespace

struct PushClient::Impl {
    Impl(PushClient& owner, engine::Engine& engine, PushOptions options)
        : owner(owner), engine(engine), options(std::move(options)), net(engine.Queue()) {}

    PushClient& owner;
    engine::Engine& engine;
    PushOptions options;
    net::Client net;
    std::string deviceKey;
    std::string pushId;
    LogLevel logLevel = LogLevel::Warn;
    LogLevel alertLevel = LogLevel::None;
    std::unique_ptr<DesktopNotifier> desktop;
    std::unique_ptr<net::WebSocket> socket;
    std::unique_ptr<net::WebSocket> retired;  // the lost one, dropped outside its own callback
    engine::RoutineHandle retry{};
    bool retryPending = false;
    double nextDelay = kFirstRetrySeconds;
    bool listening = false;  // wanted: Initialize ran and consent allows it

    // Lower values are more severe, and None switches a target off. With logLevel Warn (3), an
    // Error line (2) is written and an Info line (4) is not.
    void Log(LogLevel level, const std::string& line) {
        if (level != LogLevel::None && logLevel != LogLevel::None && level <= logLevel)
            device::PlatformLog::Write("PUSH: " + line);
        if (level != LogLevel::None && alertLevel != LogLevel::None && level <= alertLevel && owner.showAlert)
            owner.showAlert(line);
    }

    // May be called repeatedly: an existing socket, even one still opening, or a waiting retry is
    // left to do the work.
    void Listen() {
        listening = true;
        if (socket || retryPending) return;
        Connect();
    }

    // Dropping the socket ends its callbacks and the cancelled retry cannot fire, so nothing
    // reconnects until Listen is called.
    void StopListening() {
        listening = false;
        socket.reset();
        retired.reset();
        if (retryPending) engine.CancelInvoke(retry);
        retryPending = false;
    }

    void Connect() {
        retired.reset();
        net::WebSocketRequest request;
        request.url = SocketUrl(options.serviceUrl);
        request.headers.emplace_back("Authorization", "Device " + deviceKey);
        net::WebSocketHandlers handlers;
        // Handlers may hold `this` because the Impl owns the socket, and a closed socket runs no
        // more callbacks.
        handlers.onOpen = [this] {
            nextDelay = kFirstRetrySeconds;
            Log(LogLevel::Info, "listening as " + pushId);
        };
        handlers.onMessage = [this](const std::string& text) { OnFrame(text); };
        handlers.onFailed = [this](const std::string& reason) { Lost("could not connect: " + reason); };
        handlers.onClosed = [this](const std::string& reason) { Lost("connection closed: " + reason); };
        socket = net.Connect(std::move(request), std::move(handlers));
    }

    // Tries again after a wait that doubles up to a minute, and starts over at a second once a
    // connection opened.
    void Lost(const std::string& why) {
        Log(LogLevel::Warn, why);
        // Runs inside this socket's own callback, so the socket is parked, not destroyed; Connect
        // or StopListening drops it later. Emptying `socket` also lets the retry connect.
        retired = std::move(socket);
        if (!listening || retryPending) return;
        retryPending = true;
        // Waits run 1, 2, 4, 8, 16, 32, then 60 seconds, since 64 is cut to the limit.
        const double delay = nextDelay;
        nextDelay = std::min(nextDelay * 2, kLongestRetrySeconds);
        retry = engine.Invoke(this, delay, [this] {
            retryPending = false;
            if (listening && !socket) Connect();
        });
    }

    void OnFrame(const std::string& text) {
        Json frame = Json::parse(text, nullptr, false);
        if (!frame.is_object() || frame.value("service", "") != "push") return;
        if (frame.value("operation", "") != "NOTIFICATION") return;
        const Json& data = frame.contains("data") && frame["data"].is_object() ? frame["data"] : Json::object();
        Notification notification;
        notification.notificationId = data.value("notificationId", "");
        if (auto contents = data.find("contents"); contents != data.end() && contents->is_object())
            notification.body = contents->value("en", "");
        if (auto extra = data.find("data"); extra != data.end() && !extra->is_null()) notification.additionalData = Dump(*extra);
        if (auto sentAt = data.find("sentAt"); sentAt != data.end() && sentAt->is_number_integer())
            notification.sentAt = sentAt->get<std::int64_t>();
        Log(LogLevel::Info, "received " + notification.notificationId);
        std::optional<Notification> shown = notification;
        if (owner.onNotificationWillShow) shown = owner.onNotificationWillShow(notification);
        if (shown) Show(*shown);
    }

    void Show(const Notification& notification) {
        // Holds its own copy of the notification, since the click can come long after the frame is
        // gone.
        auto opened = [this, notification] {
            if (owner.raiseWindow) owner.raiseWindow();
            if (owner.onNotificationOpened) owner.onNotificationOpened(notification);
        };
        if (desktop && desktop->Show(options.appName, notification, opened)) return;
        if (owner.showInWindow) owner.showInWindow(notification, opened);
    }
};

PushClient::PushClient(engine::Engine& engine, PushOptions options)
    : impl_(std::make_unique<Impl>(*this, engine, std::move(options))) {}

// The retry routine holds a pointer to the Impl, so it is cancelled before the Impl goes.
PushClient::~PushClient() { impl_->StopListening(); }

void PushClient::Initialize(const std::string& appId) {
    appId_ = appId;
    std::string error;
    impl_->deviceKey = LoadOrCreateDeviceKey(impl_->options.profileFolder, &error);
    if (!error.empty()) impl_->Log(LogLevel::Error, error);
    impl_->pushId = PushIdOf(impl_->deviceKey);
    if (impl_->options.desktopNotifications && !impl_->desktop) {
        impl_->desktop = DesktopNotifier::Connect(impl_->options.appName);
        impl_->Log(LogLevel::Info, impl_->desktop ? "desktop notifications by " + impl_->desktop->serverName()
                                                  : std::string("no notification daemon; notifications show in the window"));
    }
    if (!RequiresUserPrivacyConsent()) impl_->Listen();
}

void PushClient::SetLogLevel(LogLevel logLevel, LogLevel alertLevel) {
    impl_->logLevel = logLevel;
    impl_->alertLevel = alertLevel;
}

void PushClient::SetRequiresUserPrivacyConsent(bool required) {
    requiresConsent_ = required;
    if (RequiresUserPrivacyConsent()) impl_->StopListening();
    else if (!appId_.empty()) impl_->Listen();
}

// Passes the unchanged requirement back in, so granting or withdrawing consent starts or stops the
// listener by the same rule.
void PushClient::ProvideUserConsent(bool granted) {
    consent_ = granted;
    SetRequiresUserPrivacyConsent(requiresConsent_);
}

// Initialize computes the push id even while consent is missing, so it is held back here.
std::string PushClient::DeviceId() const { return RequiresUserPrivacyConsent() ? "" : impl_->pushId; }

void PushClient::PostNotification(const std::string& optionsJson, std::function<void(const std::string&)> done) {
    // Borrows `done`, so it may only be used before `done` is moved into the response handler.
    auto fail = [&done](const std::string& why) {
        if (done) done(Dump(Json{{"errors", Json::array({why})}}));
    };
    Json options = Json::parse(optionsJson, nullptr, false);
    if (!options.is_object()) return fail("the options are not a JSON object");
    if (RequiresUserPrivacyConsent()) return fail("the player has not given consent");
    Json body = Json::object();
    body["app_id"] = appId_;
    // Members are copied over the app id, so an "app_id" in the options replaces it.
    for (auto& [name, value] : options.items()) body[name] = value;
    net::HttpRequest request;
    request.method = "POST";
    request.url = PostUrl(impl_->options.serviceUrl);
    request.headers.emplace_back("Content-Type", "application/json");
    // Asked anew for each post, so a changed value is picked up; an empty result sends no header.
    if (senderAuthorization)
        if (std::string authorization = senderAuthorization(); !authorization.empty())
            request.headers.emplace_back("Authorization", authorization);
    request.body = Dump(body);
    impl_->net.Send(std::move(request), [done = std::move(done)](const net::HttpResponse& response) {
        if (!done) return;
        if (response.error.empty() && response.status == 200) {
            Json answer = Json::parse(response.body, nullptr, false);
            if (answer.is_object() && answer.contains("data")) return done(Dump(answer["data"]));
        }
        // Also reached by a 200 answer without "data", which then reads "HTTP 200" plus any status
        // message.
        done(Dump(Json{{"errors", Json::array({ErrorOf(response)})}}));
    });
}

void PushClient::PostRestNotification(const std::string& host, const std::string& body,
                                      std::function<void(const std::string&)> done) {
    net::HttpRequest request;
    request.method = "POST";
    request.url = PostUrl(host);
    request.headers.emplace_back("Content-Type", "application/json");
    if (senderAuthorization)
        if (std::string authorization = senderAuthorization(); !authorization.empty())
            request.headers.emplace_back("Authorization", authorization);
    request.body = body;
    impl_->net.Send(std::move(request), [done = std::move(done)](const net::HttpResponse& response) {
        // Only status 200 counts as success: a 204 gives "HTTP 204".
        if (done) done(response.error.empty() && response.status == 200 ? "" : ErrorOf(response));
    });
}

// The socket also exists while it is still opening, so its presence alone is not enough.
bool PushClient::IsListening() const { return impl_->socket && impl_->socket->IsOpen(); }

bool PushClient::UsesDesktop() const { return impl_->desktop != nullptr; }

void PushClient::Update() {
    if (impl_->desktop) impl_->desktop->Pump();
}

}  // namespace notify
