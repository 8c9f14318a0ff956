/*
 * Stores each push as a row per push id in service_push_pending and then empties those rows onto
 * the sockets registered for that id. HandlePost checks a sender's request and calls Post, which
 * inserts the rows. Drain reads, deletes and sends them, started by a NOTIFY on PostgreSQL, by
 * Post itself on the other engine, or by a device connecting. Since live and waiting pushes share
 * the table, an offline device simply finds its rows when it next opens a socket.
 */
#include "server/service/PushRelay.h"

#include <spdlog/spdlog.h>

#include <set>

#include "server/service/Crypto.h"
#include "server/service/JsonBody.h"
#include "server/service/Params.h"
#include "server/service/ReasonCodes.h"
#include "server/service/ScriptError.h"

namespace server {

namespace {
// The payload on this channel is the bare push id; the notification itself stays in the table.
constexpr const char* kChannel = "quibbix_push";
constexpr std::size_t kMaxRecipients = 1000;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr std::int64_t kMinuteMs = 60LL * 1000;
}  // namespace

PushRelay::PushRelay(store::Database& database, const ServiceConfig& config, RateLimiter& limiter,
                     const ScriptRegistry& scripts)
    : database_(database),
      config_(config),
      limiter_(limiter),
      scripts_(scripts),
      distributed_(database.GetEngine() == store::Engine::Postgres) {}

// The database callbacks capture this, so they are unregistered before the members go.
PushRelay::~PushRelay() { StopListening(); }

// Does nothing unless the engine is PostgreSQL, nor when a listener is already registered.
void PushRelay::StartListening() {
    if (!distributed_ || listener_ != 0) return;
    auto drain = [this](const std::string& pushId) {
        // Every listening process hears every push id. One without a socket for it must not drain,
        // because Drain deletes the rows that the process holding the socket still has to send.
        if (hub_.Count(pushId) == 0) return;
        try {
            Drain(pushId);
        } catch (const std::exception& e) {
            spdlog::warn("event=push_drain_failed error=\"{}\"", e.what());
        }
    };
    listener_ = database_.Listen(kChannel, drain);
    // Pushes stored while the listening connection was down were never announced here.
    reconnected_ = database_.OnReconnected([this, drain] {
        // The callback catches its own exceptions, so one push id that fails does not keep the
        // rest from being drained.
        for (const auto& pushId : hub_.Keys()) drain(pushId);
    });
}

// Taking each id with exchange(0) makes a second call a no-op, so the destructor may follow an
// explicit stop.
void PushRelay::StopListening() {
    if (auto id = listener_.exchange(0); id != 0) database_.Unlisten(id);
    if (auto id = reconnected_.exchange(0); id != 0) database_.Unlisten(id);
}

// Accepts 32 to 256 characters from letters, digits, '-' and '_'; an empty key fails on length.
bool PushRelay::IsDeviceKey(const std::string& key) {
    if (key.size() < 32 || key.size() > 256) return false;
    for (unsigned char c : key) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Formats the first 32 hex digits of the key's SHA-256 as 8-4-4-4-12, so
// 0123456789abcdef0123456789abcdef becomes 01234567-89ab-cdef-0123-456789abcdef. Changing this
// would orphan rows already waiting and ids already handed to other players.
std::string PushRelay::PushIdOf(const std::string& deviceKey) {
    std::string hex = Crypto::Sha256Hex(deviceKey).substr(0, 32);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

std::int64_t PushRelay::ExpiryCutoff(std::int64_t now) const {
    // The product has to be 64-bit: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
    return now - static_cast<std::int64_t>(config_.limits.pendingPushDays) * kDayMs;
}

HttpResponse PushRelay::HandlePost(const HttpRequest& request, const std::string& senderId) {
    // Counted before the body is read, so malformed and refused posts use up the sender's
    // allowance too.
    if (!limiter_.Allow("push-sender:" + senderId, config_.rateLimits.pushesPerMinutePerSender, kMinuteMs,
                        config_.Now())) {
        throw ScriptError(429, reason::kRateLimited, "too many push notifications; try again in a minute");
    }
    auto body = JsonBody::Parse(request.body);
    if (body.is_discarded() || !body.is_object()) {
        throw ScriptError(400, reason::kMalformed, "the body must be a JSON object");
    }
    Params params(body);
    std::string appId = params.Text("app_id");
    // With no app id configured every post is refused, instead of an empty app_id matching the
    // empty setting.
    if (config_.pushAppId.empty() || !Crypto::Equal(appId, config_.pushAppId)) {
        throw ScriptError(403, reason::kPushAppMismatch, "unknown push app id");
    }
    const auto& contents = params.Object("contents");
    // Called only for its check on the English text; the whole contents object is forwarded.
    Params(contents).Text("en", 4096, true);
    const auto& recipients = params.Array("include_player_ids");
    if (recipients.size() > kMaxRecipients) {
        throw ScriptError(400, reason::kInvalidValue, "too many recipients");
    }
    std::vector<std::string> pushIds;
    for (const auto& id : recipients) {
        if (!id.is_string()) {
            throw ScriptError(400, reason::kMalformed, "\"include_player_ids\" must hold texts");
        }
        Params::CheckText(id.get<std::string>(), "include_player_ids", 256, false);
        pushIds.push_back(id.get<std::string>());
    }
    // Only to the devices of players the sender plays or is a friend of (as the scripts know):
    // the other ids (a stranger's, or one its player no longer lists) are left out, and a post
    // that reaches none of its ids is refused.
    if (const auto& audiences = scripts_.PushAudiences(); !audiences.empty() && !pushIds.empty()) {
        // The set asks about a repeated id once, and one transaction serves all the audience
        // checks.
        std::vector<std::string> reachable = database_.Transact([&](store::Tx& tx) {
            std::vector<std::string> kept;
            for (const auto& pushId : std::set<std::string>(pushIds.begin(), pushIds.end())) {
                bool reached = false;
                // One audience that accepts is enough; the short circuit skips the remaining ones.
                for (const auto& audience : audiences) reached = reached || audience(tx, senderId, pushId);
                if (reached) kept.push_back(pushId);
            }
            return kept;
        });
        if (reachable.empty()) {
            throw ScriptError(403, reason::kPushNotRelated,
                              "a push goes only to players you play or who have you as a friend");
        }
        pushIds = std::move(reachable);
    }
    nlohmann::ordered_json notification;
    notification["contents"] = contents;
    // Only these optional members are passed on; anything else in the body is dropped.
    for (const char* name : {"ios_badgeType", "ios_badgeCount", "isAndroid", "isIos"}) {
        if (body.contains(name)) notification[name] = body[name];
    }
    std::string id = Post(pushIds, notification);
    nlohmann::ordered_json data;
    data["notificationId"] = id;
    // Counts the ids posted to, whether or not a device is connected.
    data["recipients"] = pushIds.size();
    return HttpResponse::Success(data);
}

std::string PushRelay::Post(const std::vector<std::string>& pushIds,
                            const nlohmann::ordered_json& notification) {
    std::string notificationId = Crypto::RandomHex(16);
    std::int64_t now = config_.Now();
    nlohmann::ordered_json frame;
    frame["service"] = "push";
    frame["operation"] = "NOTIFICATION";
    frame["data"]["notificationId"] = notificationId;
    // sentAt is written after this copy, so a member of that name cannot replace the server's
    // time.
    for (const auto& [name, value] : notification.items()) frame["data"][name] = value;
    frame["data"]["sentAt"] = now;
    // Invalid UTF-8 is replaced rather than making dump throw.
    std::string payload = frame.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    std::set<std::string> unique(pushIds.begin(), pushIds.end());
    if (unique.empty()) return notificationId;
    // One transaction for all recipients: either every push id gets its row or none does.
    database_.Transact([&](store::Tx& tx) {
        for (const auto& pushId : unique) {
            tx.Exec("INSERT INTO service_push_pending (push_id, payload, created_at) VALUES ($1, $2, $3)",
                    {pushId, payload, now});
            // Keeps the newest rows of this push id: with a limit of 3 and ids 4, 7, 9 and 12, row
            // 4 goes. The floor of 1 protects the row just inserted when the setting is 0 or
            // negative.
            tx.Exec("DELETE FROM service_push_pending WHERE push_id = $1 AND id NOT IN "
                    "(SELECT id FROM service_push_pending WHERE push_id = $2 ORDER BY id DESC LIMIT $3)",
                    {pushId, pushId, std::max(1, config_.limits.maxPendingPushes)});
            // PostgreSQL delivers a NOTIFY at commit, so listeners find the row when they look.
            if (distributed_) tx.Notify(kChannel, pushId);
        }
    });
    // Without NOTIFY this process drains directly, after the commit, as Drain opens its own
    // transaction.
    if (!distributed_) {
        for (const auto& pushId : unique) {
            if (hub_.Count(pushId) > 0) Drain(pushId);
        }
    }
    return notificationId;
}

void PushRelay::Drain(const std::string& pushId) {
    // A connecting device and an announcement can drain the same id at once. Holding the lock
    // through the sends keeps one batch from overtaking another in this process.
    std::lock_guard lock(drainMutex_);
    std::int64_t cutoff = ExpiryCutoff(config_.Now());
    auto payloads = database_.Transact([&](store::Tx& tx) {
        std::vector<std::string> out;
        auto rows = tx.Exec(
            "SELECT id, payload, created_at FROM service_push_pending WHERE push_id = $1 ORDER BY id",
            {pushId});
        if (rows.empty()) return out;
        std::int64_t last = 0;
        for (const auto& row : rows) {
            last = row[0].AsInt();
            // Expired rows are not sent, but they still advance last and so are deleted below.
            if (row[2].AsInt() >= cutoff) out.push_back(row[1].AsText());
        }
        // Bounded by the last id read, so a later row survives: after reading 5 and 8, a new row 9
        // stays for the next drain.
        tx.Exec("DELETE FROM service_push_pending WHERE push_id = $1 AND id <= $2", {pushId, last});
        return out;
    });
    // Sent only once the transaction is done, so one that fails sends nothing.
    for (const auto& payload : payloads) hub_.Send(pushId, payload);
}

HttpServer::Upgrade PushRelay::Open(const HttpRequest& request) {
    HttpServer::Upgrade upgrade;
    std::string key = request.AuthorizationToken("Device");
    if (!IsDeviceKey(key)) {
        upgrade.refusal = HttpResponse::Error(401, reason::kNoSession, "a device key is required");
        return upgrade;
    }
    std::string pushId = PushIdOf(key);
    upgrade.accept = true;
    upgrade.kind = "push";
    upgrade.onOpen = [this, pushId](std::shared_ptr<Socket> socket) {
        // Registered before draining: a push stored after the drain below then finds a socket and
        // starts a drain of its own.
        hub_.Add(pushId, "", socket);
        // This runs on a worker: the socket may have ended meanwhile, its close already handled.
        if (socket->Ended()) return hub_.Remove(pushId, socket.get());
        nlohmann::ordered_json hello;
        hello["service"] = "push";
        hello["operation"] = "CONNECTED";
        hello["data"]["pushId"] = pushId;
        socket->SendText(hello.dump());
        try {
            Drain(pushId);
        } catch (const std::exception& e) {
            spdlog::error("event=push_drain_failed error=\"{}\"", e.what());
        }
    };
    upgrade.onClose = [this, pushId](const Socket* socket) { hub_.Remove(pushId, socket); };
    return upgrade;
}

// Removes rows of devices that did not come back in time. It uses Drain's cutoff, so it deletes
// nothing that Drain would still send.
void PushRelay::Cleanup(std::int64_t now) {
    database_.Exec("DELETE FROM service_push_pending WHERE created_at < $1", {ExpiryCutoff(now)});
}

}  // namespace server
