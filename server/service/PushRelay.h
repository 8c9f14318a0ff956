#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/service/HttpRequest.h"
#include "server/service/HttpResponse.h"
#include "server/service/HttpServer.h"
#include "server/service/RateLimiter.h"
#include "server/service/ScriptRegistry.h"
#include "server/service/ServiceConfig.h"
#include "server/service/SocketHub.h"
#include "server/store/Database.h"

namespace server {

// Push notifications: the REST post, the devices' sockets, and the notifications that wait
// (bounded, in the database) for a device that is not connected.
//
// A device proves its push id with a device key only it knows: the push id is derived from the
// key, so the push id can be handed to other players without letting them listen for it.
class PushRelay {
public:
    PushRelay(store::Database& database, const ServiceConfig& config, RateLimiter& limiter,
              const ScriptRegistry& scripts);
    ~PushRelay();

    void StartListening();
    void StopListening();

    // POST /api/v1/notifications from a signed-in sender: at most rateLimits.pushesPerMinutePerSender
    // posts a minute (429 past it), and it reaches only the push ids the registry's push audiences
    // let this sender reach (403 when none; with no audience registered, every id).
    HttpResponse HandlePost(const HttpRequest& request, const std::string& senderId);
    // Queues one notification for these push ids; returns its id. `notification` holds
    // "contents" and any of the optional members.
    std::string Post(const std::vector<std::string>& pushIds, const nlohmann::ordered_json& notification);

    // "Authorization: Device <key>" on GET /api/v1/push.
    HttpServer::Upgrade Open(const HttpRequest& request);

    static bool IsDeviceKey(const std::string& key);
    static std::string PushIdOf(const std::string& deviceKey);

    SocketHub& Hub() { return hub_; }
    void Cleanup(std::int64_t now);

private:
    void Drain(const std::string& pushId);
    std::int64_t ExpiryCutoff(std::int64_t now) const;

    store::Database& database_;
    const ServiceConfig& config_;
    RateLimiter& limiter_;
    const ScriptRegistry& scripts_;
    SocketHub hub_;
    std::mutex drainMutex_;
    bool distributed_;
    std::atomic<store::Database::ListenerId> listener_{0};
    std::atomic<store::Database::ListenerId> reconnected_{0};
};

}  // namespace server
