/*
 * Connects the push library to the app: it registers this device's id in the player's profile and
 * posts notifications that other code asks for through events. The constructor subscribes to those
 * events, Start sets up the library, and Update drives it each frame. Invitations and general
 * requests both end in SendPush, which picks the REST or the device route. `pushClient` belongs to
 * the app and may be null, in which case nothing is posted.
 */
#include "client/push/PushManager.h"

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/backend/InvitesHandler.h"
#include "client/text/LanguageManager.h"
#include "client/text/TextTemplates.h"
#include "client/time/QB.h"
#include "platform/device/PlatformLog.h"
#include "platform/notify/PushClient.h"
#include "platform/ui/UIObject.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {
using Json = nlohmann::ordered_json;

// Compact output, with invalid UTF-8 swapped for the replacement character. The library's default
// handler would throw instead, so one broken byte in a player's name would stop the notification.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Also false when no player is loaded, so "not in the profile" doesn't mean there is a profile to
// save to; SaveExternalId checks that separately.
bool ProfileHas(const std::string& deviceId) {
    const auto* store = DataManager::instance;
    if (!store || !store->thisUser) return false;
    const auto& tokens = store->thisUser->pushTokens;
    return std::find(tokens.begin(), tokens.end(), deviceId) != tokens.end();
}
}  // namespace

PushManager::PushManager() : SingleInstance(this) {
    inviteSentToken_ = InvitesHandler::onInviteSent.Subscribe(
        [this](const std::string& language, const std::vector<std::string>& tokens) { InviteSent(language, tokens); });
    sendToken_ = PushRequests::onSend.Subscribe([this](const SendPushDataObject& push) { SendPush(push); });
}

void PushManager::InviteSent(const std::string& language, const std::vector<std::string>& tokens) {
    SendPushDataObject push;
    push.tokens = tokens;
    push.lang = language;
    // A missing text falls back to the key itself, so the message is never blank for lack of an
    // entry. With no player loaded the name placeholder is filled with an empty string.
    const auto found = LanguageManager::OPPTEXT.find("invited_you_game");
    push.message = found == LanguageManager::OPPTEXT.end() ? std::string("invited_you_game") : found->second;
    const std::string userName =
        DataManager::instance && DataManager::instance->thisUser ? DataManager::instance->thisUser->userName : "";
    push.message = text::Fill(push.message, text::kUserName, userName);
    SendPush(push);
}

// The subscriptions and the client's callbacks all capture `this`. The client isn't owned here and
// can outlive the manager, so they are cleared to keep it from calling into a destroyed object.
PushManager::~PushManager() {
    InvitesHandler::onInviteSent.Unsubscribe(inviteSentToken_);
    PushRequests::onSend.Unsubscribe(sendToken_);
    if (pushClient) {
        pushClient->onNotificationOpened = nullptr;
        pushClient->onNotificationWillShow = nullptr;
    }
}

void PushManager::Start() {
    if (!pushClient) return;
    pushClient->Initialize(appId);
    if (!developmentEnvironment) {
        const std::string deviceId = pushClient->DeviceId();
        // Saving waits five seconds, and SaveExternalId then repeats the checks, because the
        // player may have been loaded or the id stored in the meantime. In the development
        // environment no id is saved.
        if (!deviceId.empty() && !ProfileHas(deviceId)) {
            externalId = deviceId;
            ui::Invoke(object(), 5, [this] { SaveExternalId(); });
        }
    }
    pushClient->SetLogLevel(notify::LogLevel::Info, notify::LogLevel::Fatal);
    pushClient->SetRequiresUserPrivacyConsent(requiresUserPrivacyConsent);
    pushClient->onNotificationOpened = [this](const notify::Notification& n) { NotificationOpened(n); };
    pushClient->onNotificationWillShow = [this](const notify::Notification& n) { return NotificationWillShow(n); };
}

void PushManager::Update() {
    if (pushClient) pushClient->Update();
}

// At most once a run: a player who signs in later has the id saved at the next start.
void PushManager::SaveExternalId() {
    if (!pushClient || !DataManager::instance || !DataManager::instance->thisUser) return;
    const std::string deviceId = pushClient->DeviceId();
    if (deviceId.empty() || ProfileHas(deviceId)) return;
    PlayerData& user = *DataManager::instance->thisUser;
    // Appended through the reference before ToJsonText runs, so the text sent already holds the
    // new id and later ProfileHas calls find it.
    user.pushTokens.push_back(deviceId);
    BrainCloudInterface::CallCloudScript("update/updateUserData", {{"json", ToJsonText(user)}});
}

std::string PushManager::DeviceOptions(const SendPushDataObject& sendData) {
    Json options = Json::object();
    // The double braces make an object, {"en": "..."}; a single pair would make the array ["en",
    // "..."]. The message goes under "en" whatever `lang` holds.
    options["contents"] = Json{{"en", sendData.message}};
    options["include_player_ids"] = sendData.tokens;
    options["ios_badgeType"] = "Increase";
    options["ios_badgeCount"] = 1;
    return Dump(options);
}

// The same content as DeviceOptions plus the application id and the platform switches, which the
// direct REST call has to carry itself.
std::string PushManager::RestBody(const SendPushDataObject& sendData) const {
    Json body = Json::object();
    body["app_id"] = appId;
    body["contents"] = Json{{"en", sendData.message}};
    body["isAndroid"] = true;
    body["isIos"] = true;
    body["ios_badgeType"] = "Increase";
    body["ios_badgeCount"] = 1;
    body["include_player_ids"] = sendData.tokens;
    return Dump(body);
}

// Taken by value so that an empty language can be filled in without touching the caller's object.
// `lastSent` is recorded before the client check, so it is set even when nothing can be posted.
void PushManager::SendPush(SendPushDataObject sendData) {
    if (sendData.lang.empty()) sendData.lang = "en";
    lastSent = sendData;
    if (!pushClient) return;
    if (developmentEnvironment) {
        pushClient->PostRestNotification(restHost, RestBody(sendData), [](const std::string& error) {
            if (!error.empty()) device::PlatformLog::Write("PUSH: " + error);
        });
        return;
    }
    pushClient->PostNotification(DeviceOptions(sendData), [](const std::string& result) { QB::Log("PUSH", result); });
}

// A notification without additional data still stores a default object, so `lastOpened` having a
// value means that one was opened, not that it carried data.
void PushManager::NotificationOpened(const notify::Notification& notification) {
    lastOpened = notification.additionalData.empty() ? PushDataObject{}
                                                     : PushDataObject::FromJsonText(notification.additionalData);
}

// Only records the data; the notification is handed back unchanged.
std::optional<notify::Notification> PushManager::NotificationWillShow(const notify::Notification& notification) {
    lastShown = notification.additionalData.empty() ? PushDataObject{}
                                                    : PushDataObject::FromJsonText(notification.additionalData);
    return notification;
}
