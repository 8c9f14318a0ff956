/*
 * Builds JSON frames for matches and events and brings them to a player's sockets. SendToPlayer is
 * the single way out: it writes to the local hub on SQLite, or publishes on a PostgreSQL channel
 * whose messages OnNotification hands to the hub of each listening process. Frames too large for a
 * notification wait in service_rtt_outbox, and only their row id is published. Open registers a
 * new socket and replays the player's stored events through the same EventFrame that live events
 * use.
 */
#include "server/service/RealTime.h"

#include <spdlog/spdlog.h>

namespace server {

namespace {
constexpr const char* kChannel = "quibbix_rtt";
// NOTIFY payloads are limited to 8000 bytes; larger frames travel through a table.
constexpr std::size_t kInlinePayload = 7000;
}  // namespace

RealTime::RealTime(store::Database& database, store::AccountStore& accounts, const ServiceConfig& config)
    : database_(database),
      accounts_(accounts),
      config_(config),
      distributed_(database.GetEngine() == store::Engine::Postgres) {}

// The listener callbacks capture this and must be gone before the hub is destroyed.
RealTime::~RealTime() { StopListening(); }

void RealTime::StartListening() {
    if (!distributed_ || listener_ != 0) return;
    listener_ = database_.Listen(kChannel, [this](const std::string& payload) { OnNotification(payload); });
    reconnected_ = database_.OnReconnected([this] {
        // Goes straight to the local hub, because only this process's connection was interrupted.
        // Missed notifications cannot be replayed, so clients are told to reload.
        const int sockets = hub_.SendToEveryone(ResyncFrame());
        spdlog::info("event=rtt_resync sockets={}", sockets);
    });
}

// Each id is swapped for 0 as it is taken, so repeated calls unregister it once.
void RealTime::StopListening() {
    if (auto id = reconnected_.exchange(0); id != 0) database_.Unlisten(id);
    if (auto id = listener_.exchange(0); id != 0) database_.Unlisten(id);
}

std::string RealTime::ResyncFrame() {
    return R"({"service":"rtt","operation":"RESYNC","data":{"reason":"frames may have been lost"}})";
}

void RealTime::SendToPlayer(const std::string& profileId, const std::string& frame) {
    // With PostgreSQL there is no local shortcut: this process also hears its own notification,
    // and sending here as well would deliver the frame twice.
    if (!distributed_) {
        hub_.Send(profileId, frame);
        return;
    }
    nlohmann::ordered_json message;
    message["to"] = profileId;
    // A frame of 7000 bytes still travels inline; one of 7001 goes through the outbox. The size is
    // taken before dump adds the recipient and the escapes.
    if (frame.size() <= kInlinePayload) {
        message["frame"] = frame;
    } else {
        // The row is written before the notification, so a listener that receives the id can read
        // it.
        auto result = database_.Exec(
            "INSERT INTO service_rtt_outbox (payload, created_at) VALUES ($1, $2) RETURNING id",
            {frame, config_.Now()});
        message["outbox"] = result.front()[0].AsInt();
    }
    database_.Notify(kChannel, message.dump());
}

void RealTime::OnNotification(const std::string& payload) {
    try {
        auto message = nlohmann::ordered_json::parse(payload);
        std::string to = message.at("to").get<std::string>();
        // Each process gets messages for every player; leaving here saves the outbox query where
        // the player has no socket.
        if (hub_.Count(to) == 0) return;
        if (message.contains("frame")) {
            hub_.Send(to, message["frame"].get<std::string>());
        } else {
            // The row is left in place because other processes may need it too; Cleanup removes
            // it.
            auto rows = database_.Exec("SELECT payload FROM service_rtt_outbox WHERE id = $1",
                                       {message.at("outbox").get<std::int64_t>()});
            // A row already cleaned up means the frame is dropped without a log line.
            if (!rows.empty()) hub_.Send(to, rows.front()[0].AsText());
        }
    } catch (const std::exception& e) {
        // A malformed message or failed query costs one frame; the exception does not reach the
        // listener.
        spdlog::warn("event=rtt_notification_dropped error=\"{}\"", e.what());
    }
}

std::string RealTime::MatchFrame(const std::string& operation, const std::string& matchId,
                                 const nlohmann::ordered_json& status,
                                 const nlohmann::ordered_json& from) {
    nlohmann::ordered_json frame;
    frame["service"] = "asyncMatch";
    frame["operation"] = operation;
    frame["data"]["matchId"] = matchId;
    // A null status or from becomes {}, so the client finds an object in both.
    frame["data"]["status"] = status.is_null() ? nlohmann::ordered_json::object() : status;
    frame["data"]["from"] = from.is_null() ? nlohmann::ordered_json::object() : from;
    return frame.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json RealTime::EventJson(const store::Event& event) {
    nlohmann::ordered_json data;
    data["evId"] = event.id;
    data["eventType"] = event.eventType;
    // Parses without throwing. Stored text {"a":1} is sent as an object, while text that is not
    // JSON, such as hello, is sent as a plain string.
    auto parsed = nlohmann::ordered_json::parse(event.json, nullptr, false);
    data["eventData"] = parsed.is_discarded() ? nlohmann::ordered_json(event.json) : parsed;
    data["fromProfileId"] = event.fromProfileId;
    data["createdAt"] = event.createdAt;
    return data;
}

std::string RealTime::EventFrame(const store::Event& event) {
    nlohmann::ordered_json frame;
    frame["service"] = "event";
    frame["operation"] = "NEW_EVENT";
    frame["data"] = EventJson(event);
    return frame.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void RealTime::SendMatchEvent(const std::string& profileId, const std::string& operation,
                              const std::string& matchId, const nlohmann::ordered_json& status,
                              const nlohmann::ordered_json& from) {
    SendToPlayer(profileId, MatchFrame(operation, matchId, status, from));
}

// Needs the event with its stored id, since clients use evId to delete it and to recognise a
// repeat.
void RealTime::SendStoredEvent(const store::Event& event) {
    SendToPlayer(event.toProfileId, EventFrame(event));
}

// Accepts unconditionally, so the caller must have verified the session first.
HttpServer::Upgrade RealTime::Open(const std::string& profileId, const std::string& sessionHash) {
    HttpServer::Upgrade upgrade;
    upgrade.accept = true;
    upgrade.kind = "rtt";
    upgrade.onOpen = [this, profileId, sessionHash](std::shared_ptr<Socket> socket) {
        // Registered before the stored events are read, so an event stored meanwhile is sent at
        // least once (perhaps twice; the client deletes events by id).
        hub_.Add(profileId, sessionHash, socket);
        // This runs on a worker: the socket may have ended meanwhile, its close already handled.
        if (socket->Ended()) return hub_.Remove(profileId, socket.get());
        nlohmann::ordered_json hello;
        hello["service"] = "rtt";
        hello["operation"] = "CONNECTED";
        hello["data"]["profileId"] = profileId;
        socket->SendText(hello.dump());
        try {
            // Sending does not delete the events; they are replayed on each new connection until
            // something removes them. If reading them fails, the socket stays open for live
            // frames.
            for (const auto& event : accounts_.EventsFor(profileId)) socket->SendText(EventFrame(event));
        } catch (const std::exception& e) {
            spdlog::error("event=rtt_stored_events_failed error=\"{}\"", e.what());
        }
        spdlog::debug("event=rtt_open profile={}", profileId);
    };
    upgrade.onClose = [this, profileId](const Socket* socket) { hub_.Remove(profileId, socket); };
    return upgrade;
}

void RealTime::Cleanup(std::int64_t now) {
    if (!distributed_) return;
    // Rows live for ten minutes (600,000 ms), which must stay longer than any listener takes to
    // fetch one. On SQLite nothing is written here, hence the early return.
    database_.Exec("DELETE FROM service_rtt_outbox WHERE created_at < $1", {now - 10 * 60 * 1000});
}

}  // namespace server
