#pragma once

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "server/service/Call.h"
#include "server/service/RateLimiter.h"
#include "server/service/RealTime.h"
#include "server/service/ServiceConfig.h"
#include "server/store/AccountStore.h"

namespace server {

// The signed-in player's small operations: picture address, achievements, push device
// registration and general events.
class PlayerOperations {
public:
    PlayerOperations(store::AccountStore& accounts, RealTime& realTime, RateLimiter& limiter,
                     const ServiceConfig& config)
        : accounts_(accounts), realTime_(realTime), limiter_(limiter), config_(config) {}

    // Ids that Award refuses (granted by the game's own rules only).
    void SetReservedAchievements(std::set<std::string> ids) { reserved_ = std::move(ids); }

    nlohmann::ordered_json SetPictureUrl(const Call& call);
    nlohmann::ordered_json Award(const Call& call);
    nlohmann::ordered_json RegisterPush(const Call& call);
    // At most rateLimits.eventsPerMinutePerSender a minute from one sender (429 past it).
    nlohmann::ordered_json SendEvent(const Call& call);
    nlohmann::ordered_json DeleteEvent(const Call& call);
    nlohmann::ordered_json ListEvents(const Call& call);

    // Stores a general event and delivers it; returns it with its id. ScriptError 404 when the
    // recipient does not exist.
    store::Event StoreAndDeliver(const std::string& from, const std::string& to,
                                 const std::string& eventType, const nlohmann::ordered_json& eventData);

private:
    store::AccountStore& accounts_;
    RealTime& realTime_;
    RateLimiter& limiter_;
    const ServiceConfig& config_;
    std::set<std::string> reserved_;
};

}  // namespace server
