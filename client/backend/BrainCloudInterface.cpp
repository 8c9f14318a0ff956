#include "client/backend/BrainCloudInterface.h"

#include "client/backend/AdminDataHandler.h"
#include "client/backend/AdminUserDataHandler.h"
#include "client/backend/BCConfig.h"
#include "client/backend/ChatMessagesHandler.h"
#include "client/backend/CreatePlayerHandler.h"
#include "client/backend/GameDataHandler.h"
#include "client/backend/GetFriendsListHandler.h"
#include "client/backend/GetLeaderboardHandler.h"
#include "client/backend/GetPlayerGamesHandler.h"
#include "client/backend/InitialDataHandler.h"
#include "client/backend/InvitesHandler.h"
#include "client/backend/RandomGameHandler.h"
#include "client/backend/SearchPlayersListHandler.h"
#include "client/backend/TakeTurnHandler.h"
#include "client/backend/UpdateUserHandler.h"
#include "client/shell/QB.h"
#include "platform/cloud/BackendClient.h"
#include "platform/device/PlatformLog.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <unordered_map>

BrainCloudInterface* BrainCloudInterface::instance = nullptr;
cloud::BackendClient* BrainCloudInterface::_bc = nullptr;
ResponseEvent BrainCloudInterface::onCloudResponse;

namespace {

constexpr std::string_view kSender = "BrainCloudInterface";
constexpr std::string_view kTag = "BCINTERFACE";

const std::unordered_map<std::string, BrainCloudInterface::EntryPoint>& RoutingTable() {
    static const std::unordered_map<std::string, BrainCloudInterface::EntryPoint> table = {
        {"read/getInitialDataNew", &InitialDataHandler::HandleData},
        {"create/createPlayerData", &CreatePlayerHandler::HandleData},
        {"update/updateUserData", &UpdateUserHandler::HandleUpdateUserData},
        {"read/getPlayerGames2023", &GetPlayerGamesHandler::HandleData},
        {"read/getPlayerGames", &GetPlayerGamesHandler::HandleData},
        {"read/getGameData", &GameDataHandler::HandleData},
        {"update/takeTurn", &TakeTurnHandler::HandleData},
        {"read/getRandomGame", &RandomGameHandler::HandleData},
        {"admin/testRandomGame", &RandomGameHandler::HandleData},
        {"create/inviteMatch", &InvitesHandler::HandleCreateData},
        {"update/acceptInvite", &InvitesHandler::HandleAcceptData},
        {"update/rejectInvite", &InvitesHandler::HandleRejectData},
        {"read/getFriendsList", &GetFriendsListHandler::HandleData},
        {"read/searchPlayers", &SearchPlayersListHandler::HandleData},
        {"read/getLeaderboard", &GetLeaderboardHandler::HandleData},
        {"messages/getAllMessages", &ChatMessagesHandler::HandleData},
        {"admin/getStatistics", &AdminDataHandler::HandleAdminData},
        {"admin/getUserData", &AdminUserDataHandler::HandleGetUserData},
        {"admin/updateUserData", &AdminUserDataHandler::HandleUpdateUserData},
        {"admin/sendPasswordResetUrl", &AdminUserDataHandler::HandleResetPasswordData},
    };
    return table;
}

std::string AsJsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LogSuccess(const std::string& reply) { device::PlatformLog::Write("Success | " + reply); }

void LogFailure(int status, int reasonCode, const std::string& error) {
    device::PlatformLog::Write("Failed | " + std::to_string(status) + "  " + std::to_string(reasonCode) +
                               "  " + error);
}

}  // namespace

BrainCloudInterface::BrainCloudInterface(BCConfig* config) : bCConfig(config) {
    instance = this;
    _bc = bCConfig ? bCConfig->GetBrainCloud() : nullptr;
    routerToken_ = SubscribeCloudResponse(
        [](std::string_view, const ResponseData& data) { RouteCloudResponse(data); });
}

BrainCloudInterface::~BrainCloudInterface() {
    *alive_ = false;
    UnsubscribeCloudResponse(routerToken_);
    if (_bc) {
        _bc->RegisterRTTEventCallback({});
        _bc->RegisterRTTAsyncMatchCallback({});
    }
    if (instance == this) {
        instance = nullptr;
        _bc = nullptr;
    }
}

void BrainCloudInterface::CallCloudScript(const std::string& scriptName, const CloudScriptData& dataObject) {
    const std::string json = dataObject.ToJson();
    QB::Log(kTag, "SCRIPT: " + scriptName + ", DATA: " + json);
    if (!_bc) {
        // Without a backend client the call fails like any other failed call.
        ResponseData failed;
        failed.hasErrors = true;
        OnCloudResponse(failed);
        return;
    }
    _bc->RunScript(
        scriptName, json,
        [scriptName](const std::string& reply) {
            ResponseData data;
            data.hasErrors = false;
            data.scriptName = scriptName;
            data.responseData = reply;
            OnCloudResponse(data);
        },
        [](int, int, const std::string&) {
            ResponseData data;
            data.hasErrors = true;
            OnCloudResponse(data);
        });
}

void BrainCloudInterface::OnCloudResponse(const ResponseData& data) { onCloudResponse.Raise(kSender, data); }

ResponseEvent::Token BrainCloudInterface::SubscribeCloudResponse(ResponseListener listener) {
    return onCloudResponse.Subscribe(std::move(listener));
}

void BrainCloudInterface::UnsubscribeCloudResponse(ResponseEvent::Token token) {
    onCloudResponse.Unsubscribe(token);
}

BrainCloudInterface::EntryPoint BrainCloudInterface::FindRoute(const std::string& scriptName) {
    const auto& table = RoutingTable();
    const auto it = table.find(scriptName);
    return it == table.end() ? nullptr : it->second;
}

void BrainCloudInterface::RouteCloudResponse(const ResponseData& data) {
    QB::Log(kTag, AsJsonString(data.responseData));
    if (data.hasErrors) return;
    if (const EntryPoint entry = FindRoute(data.scriptName)) entry(data.responseData);
}

bool BrainCloudInterface::IsAuthenticated() const { return _bc && _bc->IsAuthenticated(); }

std::string BrainCloudInterface::AuthenticationType() const {
    return _bc ? _bc->GetStoredAuthenticationType() : std::string();
}

void BrainCloudInterface::TestAchievement(const std::vector<std::string>& achievements) {
    if (!_bc) return;
    _bc->AwardAchievements(achievements, LogSuccess, LogFailure);
}

void BrainCloudInterface::RegisterForBCPush(const std::string& deviceToken) {
    if (!_bc) return;
    _bc->RegisterPushDeviceToken("android", deviceToken, LogSuccess, LogFailure);
}

void BrainCloudInterface::enableRTT() {
    if (_bc) {
        if (_bc->IsRTTEnabled()) {
            onRTTEnabled("", nullptr);
        } else {
            _bc->EnableRTT(
                [this, alive = alive_](const std::string& reply) {
                    if (*alive) onRTTEnabled(reply, nullptr);
                },
                [this, alive = alive_](int status, int reasonCode, const std::string& error) {
                    if (*alive) onRTTFailure(status, reasonCode, error, nullptr);
                });
            _bc->RegisterRTTEventCallback([this, alive = alive_](const std::string& json) {
                if (*alive) RTTEventCallback(json);
            });
        }
    }
    // Also when enabling fails later: the periodic check does not retry a failed connection.
    isRTTEnabled = true;
}

void BrainCloudInterface::onRTTEnabled(const std::string& /*responseData*/, void* /*cbPostObject*/) {
    if (!_bc) return;
    _bc->RegisterRTTAsyncMatchCallback([this, alive = alive_](const std::string& json) {
        if (*alive) RTTMatchCallback(json);
    });
}

void BrainCloudInterface::onRTTFailure(int /*status*/, int /*reasonCode*/, const std::string& /*responseData*/,
                                       void* /*cbPostObject*/) {}

void BrainCloudInterface::disableRTT() {
    if (!_bc || !_bc->IsRTTEnabled()) return;
    _bc->DisableRTT();
    isRTTEnabled = false;
}

void BrainCloudInterface::RTTMatchCallback(const std::string& json) {
    // Applying match events to the open match and the lists is not written yet.
    QB::Log(kTag, "RTT MATCH: " + json);
}

void BrainCloudInterface::RTTEventCallback(const std::string& json) {
    const auto event = nlohmann::json::parse(json, nullptr, false);
    if (!event.is_object()) return;
    const auto data = event.find("data");
    if (data == event.end() || !data->is_object() || !data->contains("eventData")) return;
    const auto evId = data->find("evId");
    if (evId == data->end() || !_bc) return;
    const std::string id = evId->is_string() ? evId->get<std::string>() : evId->dump();
    _bc->DeleteIncomingEvent(id, nullptr, nullptr);
}

void BrainCloudInterface::SendEventRTT(const std::string& opponent, const std::string& eventType,
                                       const std::string& eventJson) {
    if (!_bc) return;
    _bc->SendEvent(opponent, eventType, eventJson, nullptr, nullptr);
}
