#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "server/service/HttpServer.h"
#include "server/service/ServiceConfig.h"
#include "server/service/SocketHub.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server {

// The real-time channel: the players' sockets on this process and delivery of frames to them.
// On PostgreSQL every frame goes through NOTIFY, so it reaches the player's sockets on every
// service process (this one included); on SQLite there is one process and frames go straight to
// the sockets.
class RealTime {
public:
    RealTime(store::Database& database, store::AccountStore& accounts, const ServiceConfig& config);
    ~RealTime();

    void StartListening();
    void StopListening();

    // Queues the frame on every socket of the player, on every process.
    void SendToPlayer(const std::string& profileId, const std::string& frame);
    void SendMatchEvent(const std::string& profileId, const std::string& operation,
                        const std::string& matchId, const nlohmann::ordered_json& status,
                        const nlohmann::ordered_json& from);
    void SendStoredEvent(const store::Event& event);

    static std::string MatchFrame(const std::string& operation, const std::string& matchId,
                                  const nlohmann::ordered_json& status,
                                  const nlohmann::ordered_json& from);
    static nlohmann::ordered_json EventJson(const store::Event& event);
    static std::string EventFrame(const store::Event& event);
    // Sent to every socket of this process when its listening connection came back: frames sent
    // meanwhile were lost, so the client reads its games list and open match again.
    static std::string ResyncFrame();

    // The WebSocket of a signed-in player: registered with the hub, greeted, then given every
    // stored event.
    HttpServer::Upgrade Open(const std::string& profileId, const std::string& sessionHash);

    SocketHub& Hub() { return hub_; }
    // Removes relayed large frames that every process has had time to read.
    void Cleanup(std::int64_t now);

private:
    void OnNotification(const std::string& payload);

    store::Database& database_;
    store::AccountStore& accounts_;
    const ServiceConfig& config_;
    SocketHub hub_;
    bool distributed_;
    std::atomic<store::Database::ListenerId> listener_{0};
    std::atomic<store::Database::ListenerId> reconnected_{0};
};

}  // namespace server
