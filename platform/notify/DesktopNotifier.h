#pragma once
// Desktop notifications through the freedesktop notification service (libnotify). Only made
// when a notification daemon answers on the session bus; clicking a notification runs its
// callback on the main thread during Pump().

#include "platform/notify/Notification.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace notify {

class DesktopNotifier {
public:
    // Null when there is no session bus or no daemon answers.
    static std::unique_ptr<DesktopNotifier> Connect(const std::string& appName);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // False when the daemon refused it (the caller shows it another way).
    bool Show(const std::string& title, const Notification& notification, std::function<void()> onClick);
    // Runs what the daemon sent back (clicks, closes) without waiting.
    void Pump();
    const std::string& serverName() const { return serverName_; }

    struct Shown;  // one notification on screen

private:
    DesktopNotifier() = default;
    std::string serverName_;
    std::vector<std::unique_ptr<Shown>> shown_;
};

}  // namespace notify
