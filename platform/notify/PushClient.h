#pragma once
// Our push client library on the service's push relay (docs/protocol.md, "Push relay"): the
// device's push id, posting notifications, and a listener on the device's push socket that
// shows what arrives while the app runs and tells the app when one is about to be shown and
// when the player opens one.
//
// Main thread only; every callback runs on the main thread (through the engine's queue).

#include "platform/notify/Notification.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace notify {

enum class LogLevel { None, Fatal, Error, Warn, Info, Debug, Verbose };

struct PushOptions {
    std::string serviceUrl = "http://127.0.0.1:8765";  // the relay: posts and the push socket
    std::filesystem::path profileFolder;                // the device key; "" keeps it in memory
    std::string appName = "Quibbix";                    // the title of desktop notifications
    bool desktopNotifications = false;                  // try the desktop's notification daemon
};

class PushClient {
public:
    PushClient(engine::Engine& engine, PushOptions options);
    ~PushClient();
    PushClient(const PushClient&) = delete;
    PushClient& operator=(const PushClient&) = delete;

    // Makes or reads the device key and starts listening (unless consent is still missing).
    void Initialize(const std::string& appId);
    // Lines at or above `logLevel` go to the platform log; problems at or above `alertLevel`
    // are handed to `showAlert`.
    void SetLogLevel(LogLevel logLevel, LogLevel alertLevel);
    // While consent is required and not given the device has no push id, does not listen and
    // posts nothing.
    void SetRequiresUserPrivacyConsent(bool required);
    void ProvideUserConsent(bool granted);
    bool RequiresUserPrivacyConsent() const { return requiresConsent_ && !consent_; }

    // The device's push id; "" before Initialize or while consent is missing.
    std::string DeviceId() const;
    const std::string& AppId() const { return appId_; }

    // The sender's "Authorization" header for posts (the relay takes posts from signed-in
    // players only).
    std::function<std::string()> senderAuthorization;

    // Posts a notification: `optionsJson` is an object of the relay's members ("contents",
    // "include_player_ids", "ios_badgeType", ...); the app id is added. `done` gets the answer's
    // data as JSON, or {"errors":[...]} when the post failed.
    void PostNotification(const std::string& optionsJson, std::function<void(const std::string& resultJson)> done);
    // Posts a ready body to "<host>/api/v1/notifications"; `done` gets "" or the error text.
    void PostRestNotification(const std::string& host, const std::string& body,
                              std::function<void(const std::string& error)> done);

    // A notification arrived while the app runs: return the one to show, or nothing to drop it.
    std::function<std::optional<Notification>(const Notification&)> onNotificationWillShow;
    // The player clicked a shown notification (after the window was raised).
    std::function<void(const Notification&)> onNotificationOpened;
    // Shows a notification inside the app's window: used when no notification daemon answers.
    std::function<void(const Notification&, std::function<void()> onClick)> showInWindow;
    // Brings the app's window to the front.
    std::function<void()> raiseWindow;
    std::function<void(const std::string&)> showAlert;

    bool IsListening() const;
    // Whether shown notifications go to the desktop's notification daemon.
    bool UsesDesktop() const;
    // Runs the desktop notifier's answers (clicks); call once a frame.
    void Update();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string appId_;
    bool requiresConsent_ = false;
    bool consent_ = false;
};

}  // namespace notify
