#pragma once
// Push notifications: starts the push library, saves this device's push id into the player's
// profile so opponents can reach it, and sends notifications for the rest of the app.

#include "client/time/SingleInstance.h"
#include "client/push/PushDataObject.h"
#include "client/backend/SendPushDataObject.h"
#include "platform/ui/Component.h"

#include <cstdint>
#include <optional>
#include <vector>
#include <string>

namespace notify {
class PushClient;
struct Notification;
}  // namespace notify

class PushManager : public ui::Component, public SingleInstance<PushManager> {
public:
    PushManager();
    ~PushManager() override;

    std::string appId;                        // the push service's application id (a setting)
    std::string externalId;                   // the device's push id as last found unsaved
    bool requiresUserPrivacyConsent = false;  // passed to the push library
    // Set by the app: notifications go straight to the REST interface at `restHost` instead of
    // through the device library.
    bool developmentEnvironment = false;
    std::string restHost;
    notify::PushClient* pushClient = nullptr;  // the push library, owned by the app

    // The additional data of the last notification opened and of the last one shown.
    std::optional<PushDataObject> lastOpened;
    std::optional<PushDataObject> lastShown;
    // The last notification handed to SendPush, as posted (its language filled in).
    std::optional<SendPushDataObject> lastSent;

    void Start() override;
    void Update() override;

    // Sends one notification; returns at once, the post completes in the background.
    void SendPush(SendPushDataObject sendData);

    // The device form's options and the REST body, as posted.
    static std::string DeviceOptions(const SendPushDataObject& sendData);
    std::string RestBody(const SendPushDataObject& sendData) const;

private:
    // An invitation sent: the invited player gets "invited_you_game" in their language.
    void InviteSent(const std::string& language, const std::vector<std::string>& tokens);
    std::uint64_t inviteSentToken_ = 0;
    std::uint64_t sendToken_ = 0;
    void SaveExternalId();
    void NotificationOpened(const notify::Notification& notification);
    std::optional<notify::Notification> NotificationWillShow(const notify::Notification& notification);
};
