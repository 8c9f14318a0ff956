/*
 * Carries out a player's own requests: picture address, achievements, push registration and events
 * to other players. Each operation reads its input through Params, acts on the account store for
 * the profile in the call, and answers with a small JSON object; refusals leave as exceptions.
 * Input is checked before the store is changed. An event is stored first and then handed to the
 * real-time side, so the recipient can also fetch it later by listing and remove it by its id.
 */
#include "server/service/PlayerOperations.h"

#include <set>

#include "server/service/Params.h"
#include "server/service/ReasonCodes.h"
#include "server/service/ScriptError.h"

namespace server {

namespace {

constexpr std::size_t kMaxAchievements = 100;
constexpr std::size_t kMaxEventBytes = 64 * 1024;

bool IsAchievementId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char c : id) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool IsWebAddress(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') return false;
    }
    return url.size() > std::string("https://").size();
}

}  // namespace

nlohmann::ordered_json PlayerOperations::SetPictureUrl(const Call& call) {
    Params params(call.data);
    std::string url = params.Text("pictureUrl", 2048, true);
    // An empty text skips the address check and is stored as it is, leaving the profile without a
    // picture address.
    if (!url.empty() && !IsWebAddress(url)) {
        throw ScriptError(400, reason::kInvalidValue, "\"pictureUrl\" must be an http or https address");
    }
    if (!accounts_.SetPictureUrl(call.profileId, url)) {
        throw ScriptError(404, reason::kNotFound, "no such profile");
    }
    nlohmann::ordered_json data;
    data["pictureUrl"] = url;
    return data;
}

nlohmann::ordered_json PlayerOperations::Award(const Call& call) {
    Params params(call.data);
    const auto& list = params.Array("achievements");
    if (list.size() > kMaxAchievements) throw ScriptError(400, reason::kInvalidValue, "too many achievements");
    std::vector<std::string> ids;
    // The whole list is checked before anything is awarded, so one malformed or reserved id among
    // ten refuses the request with nothing written.
    for (const auto& entry : list) {
        if (!entry.is_string() || !IsAchievementId(entry.get<std::string>())) {
            throw ScriptError(400, reason::kInvalidValue,
                              "achievement ids are 1 to 128 characters of A-Z a-z 0-9 _ . -");
        }
        if (reserved_.count(entry.get<std::string>()) != 0) {
            throw ScriptError(403, reason::kForbidden,
                              "\"" + entry.get<std::string>() + "\" is awarded by the game's own rules only");
        }
        ids.push_back(entry.get<std::string>());
    }
    auto awarded = nlohmann::ordered_json::array();
    std::int64_t now = config_.Now();
    for (const auto& id : ids) {
        // Only ids for which the store reports a new award go into "awarded"; the others still
        // leave the request successful.
        if (accounts_.Award(call.profileId, id, now)) awarded.push_back(id);
    }
    // Read after the loop above, so the full list reflects the awards just made.
    auto all = nlohmann::ordered_json::array();
    for (const auto& achievement : accounts_.AchievementsOf(call.profileId)) {
        all.push_back(achievement.achievementId);
    }
    nlohmann::ordered_json data;
    data["awarded"] = awarded;
    data["achievements"] = all;
    return data;
}

nlohmann::ordered_json PlayerOperations::RegisterPush(const Call& call) {
    Params params(call.data);
    std::string deviceType = params.Text("deviceType", 32);
    static const std::set<std::string> kTypes = {"android", "ios", "desktop"};
    if (kTypes.count(deviceType) == 0) {
        throw ScriptError(400, reason::kInvalidValue, "\"deviceType\" must be android, ios or desktop");
    }
    std::string token = params.Text("deviceToken");
    accounts_.RegisterDevice({token, call.profileId, deviceType, config_.Now()});
    nlohmann::ordered_json data;
    data["deviceType"] = deviceType;
    data["deviceToken"] = token;
    return data;
}

// Checks the recipient and type itself, so a caller need not have read them through Params. The
// sender is taken as given.
store::Event PlayerOperations::StoreAndDeliver(const std::string& from, const std::string& to,
                                               const std::string& eventType,
                                               const nlohmann::ordered_json& eventData) {
    Params::CheckText(to, "toProfileId", 256, false);
    Params::CheckText(eventType, "eventType", 64, false);
    // The replace handler swaps invalid UTF-8 for U+FFFD, where the default one would throw. The
    // limit below applies to this compact form, not to the request's own spacing: 65536 bytes
    // pass, 65537 do not.
    std::string json = eventData.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (json.size() > kMaxEventBytes) throw ScriptError(400, reason::kInvalidValue, "\"eventData\" is too large");
    if (!accounts_.FindProfile(to)) throw ScriptError(404, reason::kNotFound, "no such player");
    store::Event event;
    event.toProfileId = to;
    event.fromProfileId = from;
    event.eventType = eventType;
    event.json = json;
    event.createdAt = config_.Now();
    // The store's returned event replaces the local one because the id, not set here, comes from
    // it. Delivery and the "evId" answer both need that id, so storing has to come first.
    event = accounts_.SendEvent(event);
    realTime_.SendStoredEvent(event);
    return event;
}

nlohmann::ordered_json PlayerOperations::SendEvent(const Call& call) {
    Params params(call.data);
    std::string to = params.Text("toProfileId");
    std::string eventType = params.Text("eventType", 64);
    const auto& eventData = params.Object("eventData");
    // Asked after the members are read, so a request with a missing member is refused before it
    // reaches the limiter. An unknown recipient or an oversized event is found only later, after
    // the limiter was asked. The key holds the sender's profile, so senders do not share a limit.
    if (!limiter_.Allow("event-sender:" + call.profileId, config_.rateLimits.eventsPerMinutePerSender, 60 * 1000,
                        config_.Now())) {
        throw ScriptError(429, reason::kRateLimited, "too many events; try again in a minute");
    }
    auto event = StoreAndDeliver(call.profileId, to, eventType, eventData);
    nlohmann::ordered_json data;
    data["evId"] = event.id;
    return data;
}

nlohmann::ordered_json PlayerOperations::DeleteEvent(const Call& call) {
    Params params(call.data);
    std::int64_t id = params.Integer("evId");
    // The caller's profile goes along with the id, and a false result becomes 404.
    if (!accounts_.DeleteEvent(call.profileId, id)) {
        throw ScriptError(404, reason::kNotFound, "no such incoming event");
    }
    nlohmann::ordered_json data;
    data["evId"] = id;
    return data;
}

nlohmann::ordered_json PlayerOperations::ListEvents(const Call& call) {
    // Starts as an array so that a player without events gets [] and not null. Listing deletes
    // nothing.
    auto events = nlohmann::ordered_json::array();
    for (const auto& event : accounts_.EventsFor(call.profileId)) events.push_back(RealTime::EventJson(event));
    nlohmann::ordered_json data;
    data["events"] = events;
    return data;
}

}  // namespace server
