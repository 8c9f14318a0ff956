/*
 * Sends script calls to the backend, spreads their outcomes through one response event, and turns
 * real-time match frames into changes to the games and invites lists. A script call ends in a
 * ResponseData that OnCloudResponse raises; the router, subscribed by the constructor, logs it and
 * picks a handler by script name. Match frames take another path: they are depth-checked, parsed
 * and fully type-checked into an RTTMatchStatus before the store is changed, then announced
 * through the static signals. The client pointer is static and shared by the static and member
 * functions, so the object must be constructed before calls can reach the service. Callbacks that
 * use the object hold a copy of its alive flag and test it first.
 */
#include "client/backend/BrainCloudInterface.h"

#include "client/backend/RTTMatchStatus.h"
#include "core/MatchCodes.h"

#include "client/backend/AdminDataHandler.h"
#include "client/backend/AdminUserDataHandler.h"
#include "client/backend/BCConfig.h"
#include "client/backend/ChatMessagesHandler.h"
#include "client/backend/CreatePlayerHandler.h"
#include "client/backend/DataManager.h"
#include "client/backend/GameDataHandler.h"
#include "client/backend/GetFriendsListHandler.h"
#include "client/backend/GetLeaderboardHandler.h"
#include "client/backend/GetPlayerGamesHandler.h"
#include "client/backend/InitialDataHandler.h"
#include "client/backend/InvitesHandler.h"
#include "client/backend/RandomGameHandler.h"
#include "client/backend/RankPointsHandler.h"
#include "client/backend/SearchPlayersListHandler.h"
#include "client/backend/TakeTurnHandler.h"
#include "client/backend/UpdateUserHandler.h"
#include "client/time/QB.h"
#include "client/time/Utilities.h"
#include "core/JsonDepth.h"
#include "platform/cloud/BackendClient.h"
#include "platform/cloud/ReasonCodes.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/UIObject.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

Signal<const std::string&, const RTTMatchStatus&> BrainCloudInterface::onOpenMatchStatus;
Signal<const std::string&, const RTTMatchStatus*> BrainCloudInterface::onMatchFrame;
Signal<> BrainCloudInterface::onFramesLost;
// Not owned here: BCConfig holds the client, so it must outlive the use of this pointer. Null
// means there is no backend, and the functions below test for that before they use it.
cloud::BackendClient* BrainCloudInterface::_bc = nullptr;
ResponseEvent BrainCloudInterface::onCloudResponse;

namespace {

constexpr std::string_view kSender = "BrainCloudInterface";
constexpr std::string_view kTag = "BCINTERFACE";

// The table is built on first use, so it does not depend on the initialisation order of other
// globals. Several names may share one handler, as the two player-games reads do. A name that also
// has a RequestRoute is served by that route, because the router looks there first.
const std::unordered_map<std::string, BrainCloudInterface::EntryPoint>& RoutingTable() {
    static const std::unordered_map<std::string, BrainCloudInterface::EntryPoint> table = {
        {"read/getInitialDataNew", &InitialDataHandler::HandleData},
        {"read/getRankPoints", &RankPointsHandler::HandleData},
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

// Handlers that must know which request a reply (or a failure) answers: the leaderboard view
// drops a board that the player has already left, and closes its indicator when a fetch fails.
struct RequestRoute {
    void (*reply)(const std::string& reply, const std::string& request);
    void (*failure)(const std::string& request);
};

// Null means that the script needs no knowledge of its request and takes the plain routing table.
// The pointer refers into a static map that is never changed, so it stays valid.
const RequestRoute* FindRequestRoute(const std::string& scriptName) {
    static const std::unordered_map<std::string, RequestRoute> table = {
        {"read/getLeaderboard", {&GetLeaderboardHandler::HandleReply, &GetLeaderboardHandler::HandleFailure}},
    };
    const auto it = table.find(scriptName);
    return it == table.end() ? nullptr : &it->second;
}

// Quotes and escapes the text, so a reply with line breaks stays on one log line: {"a":1} becomes
// "{\"a\":1}". Invalid UTF-8 is replaced, since the default error handling of dump would throw in
// the middle of routing.
std::string AsJsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// With LogFailure, serves the direct client calls, whose outcomes are only logged and do not pass
// through the router.
void LogSuccess(const std::string& reply) { device::PlatformLog::Write("Success | " + reply); }

void LogFailure(int status, int reasonCode, const std::string& error) {
    device::PlatformLog::Write("Failed | " + std::to_string(status) + "  " + std::to_string(reasonCode) +
                               "  " + error);
}

}  // namespace

// A null `config` is accepted: `_bc` is then null and script calls report a failure instead of
// being sent.
BrainCloudInterface::BrainCloudInterface(BCConfig* config) : SingleInstance(this), bCConfig(config) {
    AppStatics::Track(_bc);  // each app its own client
    _bc = bCConfig ? bCConfig->GetBrainCloud() : nullptr;
    // The listener captures nothing and calls a static function, so it does not depend on this
    // object's lifetime. The token is kept because the destructor needs it to unsubscribe.
    routerToken_ = SubscribeCloudResponse(
        [](std::string_view, const ResponseData& data) { RouteCloudResponse(data); });
}

BrainCloudInterface::~BrainCloudInterface() {
    *alive_ = false;
    UnsubscribeCloudResponse(routerToken_);
    // Empty callbacks replace the ones that captured `this`, so the client, which outlives this
    // object, does not keep them.
    if (_bc) {
        _bc->RegisterRTTEventCallback({});
        _bc->RegisterRTTAsyncMatchCallback({});
        _bc->RegisterRTTClosedCallback({});
        _bc->RegisterRTTReopenedCallback({});
    }
    // If another object has become the instance in the meantime, `instance` and `_bc` belong to it
    // and must be left as they are.
    if (instance == this) {
        instance = nullptr;
        _bc = nullptr;
    }
}

void BrainCloudInterface::CallCloudScript(const std::string& scriptName, const CloudScriptData& dataObject) {
    CallCloudScript(scriptName, dataObject, nullptr);
}

// Both outcomes follow the same order: the response event first, then `done`, so `done` may rely
// on what the router has already stored. `done` may be empty. Without a client all of this happens
// before the function returns, so a caller must be ready for `done` during its own call.
void BrainCloudInterface::CallCloudScript(const std::string& scriptName, const CloudScriptData& dataObject,
                                          ScriptDone done) {
    const std::string json = dataObject.ToJson();
    QB::Log(kTag, "SCRIPT: " + scriptName + ", DATA: " + json);
    if (!_bc) {
        // Without a backend client the call fails like any other call that reached nobody.
        ResponseData failed;
        failed.hasErrors = true;
        failed.scriptName = scriptName;
        failed.requestData = json;
        failed.dataArray = {ScriptFailure{scriptName, cloud::kClientErrorStatus, cloud::kReasonNotInitialized, "no backend client"}};
        OnCloudResponse(failed);
        if (done) done(false);
        return;
    }
    // The callbacks own copies of the name, the data and `done`, because the caller's references
    // may be gone when the answer comes. They use static functions and not `this`, so an answer
    // that arrives after the gateway's destruction does not touch it.
    _bc->RunScript(
        scriptName, json,
        [scriptName, json, done](const std::string& reply) {
            // Noted before the event is raised, so a listener that reads serviceUnreachable sees
            // the state this answer brought.
            NoteServiceReached(true);
            ResponseData data;
            data.hasErrors = false;
            data.scriptName = scriptName;
            data.requestData = json;
            data.responseData = reply;
            OnCloudResponse(data);
            if (done) done(true);
        },
        [scriptName, json, done](int status, int reasonCode, const std::string& message) {
            // A failure names its script and says why, so the caller can tell a refusal (the
            // service answered) from a call that reached nobody.
            const ScriptFailure failure{scriptName, status, reasonCode, message};
            NoteServiceReached(!failure.IsTransport());
            ResponseData data;
            data.hasErrors = true;
            data.scriptName = scriptName;
            // The failure is also written as a JSON text, which is what the router logs. The
            // message comes from outside, so invalid UTF-8 in it is replaced rather than allowed
            // to throw.
            data.responseData = nlohmann::json{{"status", status}, {"reason_code", reasonCode}, {"status_message", message}}
                                    .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            // FailureOf reads the first element of this list, so the ScriptFailure must stay at
            // the front.
            data.dataArray = {failure};
            data.requestData = json;
            OnCloudResponse(data);
            if (done) done(false);
        });
}

// The flag is a member while the callers are static, so with no current instance there is nowhere
// to note it and the call does nothing.
void BrainCloudInterface::NoteServiceReached(bool reached) {
    if (instance) instance->serviceUnreachable = !reached;
}

// The pointer form of any_cast gives null when the element has another type, so a failed response
// that carries something else yields no value instead of an exception.
std::optional<ScriptFailure> BrainCloudInterface::FailureOf(const ResponseData& response) {
    if (!response.hasErrors || response.dataArray.empty()) return std::nullopt;
    if (const auto* failure = std::any_cast<ScriptFailure>(&response.dataArray.front())) return *failure;
    return std::nullopt;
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

// Successful replies reach exactly one handler at most: the request route if the script has one,
// otherwise the plain entry. A request route is also told of failures, including a reply dropped
// for its depth, so that its view does not wait for an answer that will not come.
void BrainCloudInterface::RouteCloudResponse(const ResponseData& data) {
    QB::Log(kTag, AsJsonString(data.responseData));
    // Looked up before the error checks because the two failure branches need it as well as the
    // reply.
    const RequestRoute* route = FindRequestRoute(data.scriptName);
    if (data.hasErrors) {
        // Scripts without a request route get no handler call on failure; their callers learn of
        // it through `done` or by listening to the event and using FailureOf.
        if (route) route->failure(data.requestData);
        return;
    }
    // No handler reads a reply nesting deeper than any the service sends: its walks recurse.
    if (!core::JsonDepthWithin(data.responseData, core::kMaxJsonDepth + core::kMaxEnvelopeDepth)) {
        device::PlatformLog::Write("BrainCloudInterface: a reply nesting too deeply is dropped");
        if (route) route->failure(data.requestData);
        return;
    }
    if (route) {
        route->reply(data.responseData, data.requestData);
        return;
    }
    // An unknown name is no error: the reply has been logged and goes no further here.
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

// Opening is asynchronous. The match callback is registered only once the channel is open, while
// the event, closed and reopened callbacks are registered at once, so that a failed opening can be
// reported too. If the client already has the channel open, only the match callback is registered
// again.
void BrainCloudInterface::enableRTT() {
    if (_bc) {
        if (_bc->IsRTTEnabled()) {
            onRTTEnabled("", nullptr);
        } else {
            // `alive` is a shared copy of the flag, so it can still be read after the object is
            // destroyed. It must be tested before any use of `this`.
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
            _bc->RegisterRTTClosedCallback([this, alive = alive_] {
                if (*alive) onRTTClosed();
            });
            _bc->RegisterRTTReopenedCallback([this, alive = alive_] {
                if (*alive) onRTTReopened();
            });
        }
    }
    // Set as soon as opening is requested, not when it succeeds, so true does not prove that
    // frames are arriving. onRTTClosed takes it back if the opening fails.
    isRTTEnabled = true;
}

// Neither argument is read, which is why enableRTT can call this directly with an empty reply when
// the channel is already open.
void BrainCloudInterface::onRTTEnabled(const std::string& /*responseData*/, void* /*cbPostObject*/) {
    if (!_bc) return;
    _bc->RegisterRTTAsyncMatchCallback([this, alive = alive_](const std::string& json) {
        if (*alive) RTTMatchCallback(json);
    });
}

// Nothing is done here because a failed opening also reaches onRTTClosed, which clears
// isRTTEnabled.
void BrainCloudInterface::onRTTFailure(int /*status*/, int /*reasonCode*/, const std::string& /*responseData*/,
                                       void* /*cbPostObject*/) {}

// The library gave the channel up (a failed opening, or a drop it could not mend): the channel
// is off, and the periodic check of the turn controller enables it again.
void BrainCloudInterface::onRTTClosed() {
    QB::Log(kTag, "RTT closed");
    isRTTEnabled = false;
}

// The library mended a drop, or the service said it lost frames (its listener reconnected).
// The match events sent meanwhile are lost either way.
void BrainCloudInterface::onRTTReopened() {
    QB::Log(kTag, "RTT reopened");
    ReReadAfterLostFrames();
}

void BrainCloudInterface::disableRTT() {
    if (!_bc || !_bc->IsRTTEnabled()) return;
    _bc->DisableRTT();
    isRTTEnabled = false;
}

// --- Asynchronous-match events -------------------------------------------------------------

namespace {

using EventJson = nlohmann::ordered_json;

// A member of a frame that has the wrong type: the frame is dropped whole.
class FrameFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Treats an absent member, a JSON null and a parent that is not an object alike, as null. The
// result points into `object` and is valid only while that JSON value lives.
const EventJson* Find(const EventJson& object, const char* name) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(name);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Absent or null gives no value, which later leaves the stored field alone. An empty text is a
// value and overwrites it. Any other type throws, which discards the frame.
core::OptString TextOf(const EventJson& object, const char* name) {
    const EventJson* member = Find(object, name);
    if (!member) return std::nullopt;
    if (!member->is_string()) throw FrameFault(std::string("\"") + name + "\" is not a text");
    return member->get<std::string>();
}

// An empty list gives an empty vector, which differs from an absent list: the first clears stored
// tiles, the second keeps them. `what` is only used to name the member in the error.
std::vector<std::string> TileList(const EventJson& list, const std::string& what) {
    if (!list.is_array()) throw FrameFault("\"" + what + "\" is not a list");
    std::vector<std::string> tiles;
    for (const EventJson& tile : list) {
        if (!tile.is_string()) throw FrameFault("\"" + what + "\" holds a member that is not a text");
        tiles.push_back(tile.get<std::string>());
    }
    return tiles;
}

core::OptStringList TilesOf(const EventJson& object, const char* name) {
    const EventJson* member = Find(object, name);
    if (!member) return std::nullopt;
    return TileList(*member, name);
}

RTTPlayerStats StatsOf(const EventJson& stats) {
    if (!stats.is_object()) throw FrameFault("a \"playerStats\" entry is not an object");
    // The values are matched to the fields of RTTPlayerStats by position, and all have the same
    // type, so a changed order in either place would compile and silently swap fields.
    return {TextOf(stats, "status"), TextOf(stats, "tileSum"), TextOf(stats, "name"),
            TextOf(stats, "country"), TextOf(stats, "lang"), TextOf(stats, "picture")};
}

// Calls `each(key, value)` for every member of the object `name`, if there is one.
template <class Each>
void ForEachMember(const EventJson& status, const char* name, Each each) {
    const EventJson* member = Find(status, name);
    if (!member) return;
    if (!member->is_object()) throw FrameFault(std::string("\"") + name + "\" is not an object");
    for (auto it = member->begin(); it != member->end(); ++it) each(it.key(), it.value());
}

// Sorts the per-player members into own and opponent sides by comparing keys with `ownId`. With
// `ownId` "A", playerTiles {"A":["x"],"B":["y"]} gives playerRack ["x"], oppRack ["y"] and oppId
// "B". If `ownId` is empty because no user is loaded, a normal key counts as the opponent's.
RTTMatchStatus ReadStatus(const EventJson& status, const std::string& ownId) {
    RTTMatchStatus read;
    read.gameState = TextOf(status, "gameState");
    read.nextPlayer = TextOf(status, "nextPlayer");
    read.whosTurn = TextOf(status, "whosTurn");
    read.nextTurn = TextOf(status, "nextTurn");
    read.lastMove = TextOf(status, "lastMove");
    read.deletedBy = TextOf(status, "deletedBy");
    read.owner = TextOf(status, "owner");
    read.friendsId = TextOf(status, "friendsId");
    read.bagTiles = TilesOf(status, "bagTiles");
    read.tableTiles = TilesOf(status, "tableTiles");
    read.oldTableTiles = TilesOf(status, "oldTableTiles");
    read.newTiles = TilesOf(status, "newTiles");
    if (const EventJson* count = Find(status, "bagCount")) {
        // A number written with a fraction, such as 7.0, is refused too, because the parser stores
        // it as floating point.
        if (!count->is_number_integer()) throw FrameFault("\"bagCount\" is not a whole number");
        read.bagCount = count->get<int>();
    }
    ForEachMember(status, "playerTiles", [&](const std::string& key, const EventJson& rack) {
        if (key == ownId) {
            read.playerRack = TileList(rack, "playerTiles");
        } else {
            read.oppRack = TileList(rack, "playerTiles");
            // The opponent's id is taken from here alone; the playerStats keys do not set it. A
            // status without playerTiles therefore leaves oppId empty.
            read.oppId = key;
        }
    });
    ForEachMember(status, "playerStats", [&](const std::string& key, const EventJson& stats) {
        (key == ownId ? read.playerStats : read.oppStats) = StatsOf(stats);
    });
    return read;
}

// A status may be partial, so a missing value means "unchanged" and not "cleared".
template <class T>
void SetIfPresent(std::optional<T>& field, const std::optional<T>& value) {
    if (value) field = value;
}

// Empty while there is no store or no loaded user. It is read anew at each call, so a change of
// user takes effect at once.
std::string OwnId() {
    const DataManager* store = DataManager::instance;
    return store && store->thisUser ? store->thisUser->userId : "";
}

// CREATE_MATCH from another player: the invitation joins the list (once per match). True when
// it was added.
bool AddInvitation(const std::string& matchId, const EventJson& data, const RTTMatchStatus* status) {
    const EventJson* from = Find(data, "from");
    if (!from || !from->is_object() || !status) return false;
    const std::string fromId = TextOf(*from, "id").value_or("");
    // An absent gameState also ends here, since an empty optional differs from any value. The test
    // on the id keeps the player's own invitations out of the list of received ones.
    if (fromId.empty() || fromId == OwnId() || status->gameState != core::GameState::Invite) return false;
    DataManager* store = DataManager::instance;
    if (!store) return false;
    // A repeated frame for the same match adds nothing and returns false, so the caller does not
    // refresh the view for it.
    const bool listed = std::any_of(store->invitesList.begin(), store->invitesList.end(),
                                    [&](const InvitesData& invite) { return invite.matchId == matchId; });
    if (listed) return false;
    InvitesData invite;
    invite.gameId = matchId;
    invite.matchId = matchId;
    invite.ownerId = fromId;
    invite.version = 1;
    // The inviter comes first and the local player second. A name or picture of the wrong type
    // throws here, before the list is touched, so no half-filled invitation is left behind.
    invite.players.push_back({fromId, TextOf(*from, "name").value_or(""), TextOf(*from, "pic").value_or("")});
    const PlayerData* me = store->thisUser ? &*store->thisUser : nullptr;
    invite.players.push_back({me ? me->userId : "", me ? me->userName : "",
                              me ? me->userPicture.value_or("") : std::string()});
    store->invitesList.push_back(std::move(invite));
    return true;
}

}  // namespace

void BrainCloudInterface::RTTMatchCallback(const std::string& json) {
    QB::Log(kTag, "RTT MATCH: " + json);
    if (!core::JsonDepthWithin(json, core::kMaxJsonDepth + core::kMaxEnvelopeDepth)) {
        device::PlatformLog::Write("BrainCloudInterface.RTTMatchCallback: a frame nesting too deeply is ignored");
        return;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so falls into the same branch as a frame without data.
    const auto event = EventJson::parse(json, nullptr, false);
    const EventJson* data = event.is_object() ? Find(event, "data") : nullptr;
    if (!data || !data->is_object()) {
        device::PlatformLog::Write("BrainCloudInterface.RTTMatchCallback: a frame without data is ignored");
        return;
    }
    std::string operation, matchId;
    std::optional<RTTMatchStatus> status;
    // All members are read before anything is applied, so a wrong type anywhere in the status
    // leaves the store unchanged and raises no signal.
    try {
        operation = TextOf(event, "operation").value_or("");
        matchId = TextOf(*data, "matchId").value_or("");
        // A status that is missing or not an object is no fault: the frame continues without one,
        // and the listeners of onMatchFrame get null.
        if (const EventJson* object = Find(*data, "status"); object && object->is_object())
            status = ReadStatus(*object, OwnId());
    } catch (const std::exception& e) {
        device::PlatformLog::Write(std::string("BrainCloudInterface.RTTMatchCallback: the frame is ignored: ") + e.what());
        return;
    }
    // Without its match an event can concern no record.
    const bool applies = !matchId.empty() && status.has_value();

    // An operation not named here changes no record but still reaches onMatchFrame below.
    if (operation == "CREATE_MATCH") {
        bool added = false;
        // AddInvitation reads further members of the frame and can throw. The fault is caught here
        // so that it costs only the invitation, and the frame is still announced.
        try {
            added = !matchId.empty() && AddInvitation(matchId, *data, status ? &*status : nullptr);
        } catch (const std::exception& e) {
            device::PlatformLog::Write(std::string("BrainCloudInterface.RTTMatchCallback: no invitation: ") + e.what());
        }
        if (added && refreshInvites) refreshInvites();
    } else if (operation == "UPDATE_SUMMARY") {
        // Other summary changes, such as one whose state is still an invitation, do not touch the
        // games list.
        if (applies && status->gameState == core::GameState::Accepted) UpdateGame(matchId, *status);
    } else if (operation == "SUBMIT_TURN" || operation == "COMPLETE_MATCH") {
        if (applies) UpdateGame(matchId, *status);
        // A match of the player's ended: the lobby shows the points the service settled.
        if (operation == "COMPLETE_MATCH") RankPointsHandler::Request();
    }

    // The open game view and the lobby decide what this frame shows (a forfeit popup, the
    // list's refresh).
    onMatchFrame.Raise(matchId, status ? &*status : nullptr);
}

// Merges the status into the record: fields it lacks keep their earlier values. Each side's rack
// and tile sum come from the split ReadStatus made, so the status must have been read with this
// player's id.
void BrainCloudInterface::ApplyStatus(core::Game& game, const RTTMatchStatus& status) {
    SetIfPresent(game.status, status.playerStats.status);
    SetIfPresent(game.whosTurn, status.nextPlayer);
    SetIfPresent(game.nextTurn, status.nextTurn);
    SetIfPresent(game.lastMove, status.lastMove);
    SetIfPresent(game.deletedBy, status.deletedBy);
    SetIfPresent(game.playerTileSum, status.playerStats.tileSum);
    SetIfPresent(game.oppTileSum, status.oppStats.tileSum);
    SetIfPresent(game.bagTiles, status.bagTiles);
    if (status.bagCount) game.bagCount = *status.bagCount;
    SetIfPresent(game.playerTiles, status.playerRack);
    SetIfPresent(game.oppTiles, status.oppRack);
    SetIfPresent(game.boardTiles, status.tableTiles);
    SetIfPresent(game.oldBoardTiles, status.oldTableTiles);
    // Tests the merged lastMove, so it must come after the merge above: a status without a
    // lastMove is judged by the stored one. After any other move the list is emptied, so tiles
    // from an earlier turn do not remain marked as new.
    if (game.lastMove == core::LastMove::TilesLaid)
        SetIfPresent(game.newTiles, status.newTiles);
    else
        game.newTiles = std::vector<std::string>{};
}

void BrainCloudInterface::ApplySummary(core::GameSmall& entry, const RTTMatchStatus& status) {
    // The owner is filled in only while unknown; a later status does not replace it.
    if (entry.ownerId.value_or("").empty()) SetIfPresent(entry.ownerId, status.owner);
    SetIfPresent(entry.nextPlayer, status.whosTurn);
    SetIfPresent(entry.lastMove, status.lastMove);
    SetIfPresent(entry.nextTurn, status.nextTurn);
    SetIfPresent(entry.deletedBy, status.deletedBy);
    SetIfPresent(entry.status, status.playerStats.status);
}

// Raises the open-match signal, then updates the list entries with this match id, and only if
// there are none considers adding one. The signal is raised even without a store.
void BrainCloudInterface::UpdateGame(const std::string& matchId, const RTTMatchStatus& status) {
    const std::string ownId = OwnId();
    // The open match is held by the game's turn controller: it applies the status to its record
    // and its summary (ApplyStatus, ApplySummary) and the game view decides its popups.
    onOpenMatchStatus.Raise(matchId, status);
    DataManager* store = DataManager::instance;
    if (!store) return;
    bool listed = false;
    for (core::GameSmall& entry : store->gamesList) {
        if (entry.challengeId != matchId) continue;
        listed = true;
        ApplySummary(entry, status);
    }
    // A new entry needs a known owner, and a match still at the invitation stage belongs to the
    // invites list instead.
    if (listed || !status.owner || status.gameState == core::GameState::Invite) return;
    // A late frame must not bring back a game this player has deleted, nor add one that gameExist
    // already reports.
    if (status.deletedBy == ownId || DataManager::gameExist(matchId)) return;
    // Filled from this one status, so details it lacks, such as the opponent's picture, stay
    // without a value until something else supplies them.
    core::GameSmall entry;
    entry.challengeId = matchId;
    entry.ownerId = status.owner;
    entry.owner = status.owner;
    entry.deleted = false;
    entry.deletedBy = "";
    entry.friendsId = status.friendsId;
    entry.isRunning = true;
    entry.lastMove = status.lastMove;
    entry.nextPlayer = status.nextPlayer;
    entry.nextTurn = status.nextTurn;
    entry.oppCountry = status.oppStats.country;
    entry.oppId = status.oppId;
    entry.oppImage = status.oppStats.picture;
    entry.oppLanguage = status.oppStats.lang;
    entry.oppName = status.oppStats.name;
    entry.status = status.playerStats.status;
    store->gamesList.push_back(std::move(entry));
}

// Acknowledges an incoming event by deleting it at the service, using its evId. The eventData
// member must be present but its content is not read. Anything malformed is ignored without a log
// entry.
void BrainCloudInterface::RTTEventCallback(const std::string& json) {
    if (!core::JsonDepthWithin(json, core::kMaxJsonDepth + core::kMaxEnvelopeDepth)) return;
    const auto event = nlohmann::json::parse(json, nullptr, false);
    if (!event.is_object()) return;
    const auto data = event.find("data");
    if (data == event.end() || !data->is_object() || !data->contains("eventData")) return;
    const auto evId = data->find("evId");
    if (evId == data->end() || !_bc) return;
    // A text id is taken without its JSON quotes, while a number is written out: both "42" and 42
    // give 42. Using dump for a text would keep the quotes in the id.
    const std::string id = evId->is_string() ? evId->get<std::string>() : evId->dump();
    _bc->DeleteIncomingEvent(id, nullptr, nullptr);
}

// Both callbacks are null, so the caller learns nothing of the outcome, and without a client the
// event is silently not sent.
void BrainCloudInterface::SendEventRTT(const std::string& opponent, const std::string& eventType,
                                       const std::string& eventJson) {
    if (!_bc) return;
    _bc->SendEvent(opponent, eventType, eventJson, nullptr, nullptr);
}

// Frames may have been lost: the games list is read again, and onFramesLost tells the holder of
// the open match to read it again (ReadMatch).
void BrainCloudInterface::ReReadAfterLostFrames() {
    // Without a store the list read is skipped, but the signal still goes out, because the open
    // match is held elsewhere.
    if (DataManager::instance) DataManager::instance->GetPlayerGames("RTT reopened");
    onFramesLost.Raise();
}

// Needs no instance and returns nothing: the reply comes through the router to GameDataHandler.
// The player id sent is empty if no user is loaded.
void BrainCloudInterface::ReadMatch(const std::string& ownerId, const std::string& matchId) {
    CloudScriptData data;
    data.Add("playerId", OwnId());
    data.Add("ownerId", ownerId);
    data.Add("matchId", matchId);
    CallCloudScript("read/getGameData", data);
}
