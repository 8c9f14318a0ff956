/*
 * Puts notifications up through libnotify and brings the daemon's replies back. Each successful
 * Show keeps a heap entry whose address libnotify gets as callback data. Pump runs GLib's default
 * main context, which calls the click and close callbacks, and then drops the closed entries, so
 * it must be called regularly.
 */
#include "platform/notify/DesktopNotifier.h"

#include <libnotify/notify.h>

#include <cstdlib>

namespace notify {

struct DesktopNotifier::Shown {
    NotifyNotification* handle = nullptr;
    std::function<void()> onClick;
    bool closed = false;
    ~Shown() {
        if (handle) g_object_unref(handle);
    }
};

namespace {
void OnAction(NotifyNotification*, char*, gpointer data) {
    auto* shown = static_cast<DesktopNotifier::Shown*>(data);
    if (shown->onClick) shown->onClick();
}
// Only marks the entry: freeing it here would release the handle while its signal is still
// running.
void OnClosed(NotifyNotification*, gpointer data) { static_cast<DesktopNotifier::Shown*>(data)->closed = true; }
}  // namespace

std::unique_ptr<DesktopNotifier> DesktopNotifier::Connect(const std::string& appName) {
    // Without a session bus GLib would try to start one through X11; there is nobody to show to.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return nullptr;
    if (!notify_is_initted() && !notify_init(appName.c_str())) return nullptr;
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *specVersion = nullptr;
    if (!notify_get_server_info(&name, &vendor, &version, &specVersion)) return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<DesktopNotifier> notifier(new DesktopNotifier());
    notifier->serverName_ = name ? name : "";
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(specVersion);
    return notifier;
}

DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::Show(const std::string& title, const Notification& notification, std::function<void()> onClick) {
    auto shown = std::make_unique<Shown>();
    shown->handle = notify_notification_new(title.c_str(), notification.body.c_str(), nullptr);
    if (!shown->handle) return false;
    shown->onClick = std::move(onClick);
    notify_notification_add_action(shown->handle, "default", "Open", OnAction, shown.get(), nullptr);
    g_signal_connect(shown->handle, "closed", G_CALLBACK(OnClosed), shown.get());
    GError* error = nullptr;
    if (!notify_notification_show(shown->handle, &error)) {
        if (error) g_error_free(error);
        return false;
    }
    // Moving the pointer into the vector leaves the entry's address unchanged, so the callback
    // data stays valid as the vector grows.
    shown_.push_back(std::move(shown));
    return true;
}

void DesktopNotifier::Pump() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::erase_if(shown_, [](const std::unique_ptr<Shown>& shown) { return shown->closed; });
}

}  // namespace notify
