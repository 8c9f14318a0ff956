/*
 * Reads the initial-data reply in numbered steps, storing values in the DataManager and raising a
 * signal as each setting is read. The steps share one parsed document, and the helpers return
 * references into it. A missing or malformed part throws, which ends the run with the step number
 * in the log. What earlier steps stored or raised stays in force. Only a complete run raises
 * onRead and then onInitialDataResponse.
 */
#include "client/backend/InitialDataHandler.h"

#include "client/backend/DataManager.h"
#include "client/text/LanguageManager.h"
#include "platform/device/PlatformLog.h"
#include "platform/device/Preferences.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <any>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>

Signal<> InitialDataHandler::onProfileRead;
Signal<const std::string&> InitialDataHandler::onLeadError;
Signal<int> InitialDataHandler::onMessagesVersion;
Signal<int> InitialDataHandler::onAppVersion;
Signal<> InitialDataHandler::onRead;
ResponseEvent InitialDataHandler::onInitialDataResponse;

namespace {

using Json = nlohmann::ordered_json;

// A reply that lacks what a step reads: the handler stops at that step.
class ReplyFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns a reference into json, so the parsed document must outlive the result. `where` names the
// place for the log, as in: @playerData has no member "data".
const Json& Member(const Json& json, const char* name, const std::string& where) {
    if (!json.is_object()) throw ReplyFault(where + " is not an object");
    auto it = json.find(name);
    if (it == json.end()) throw ReplyFault(where + " has no member \"" + name + "\"");
    return *it;
}

const Json& Array(const Json& json, const std::string& where) {
    if (!json.is_array()) throw ReplyFault(where + " is not a list");
    return json;
}

// A JSON string's content; anything else as its JSON text.
std::string Text(const Json& json) { return json.is_string() ? json.get<std::string>() : json.dump(); }

// A JSON number or a text of decimal digits.
int Integer(const Json& json, const std::string& where) {
    // nlohmann keeps non-negative parsed integers as unsigned, so they get their own comparison;
    // read as signed, a huge one could turn negative and pass the upper limit. 3000000000 exceeds
    // INT_MAX and falls through to the throw.
    if (json.is_number_integer()) {
        if (json.is_number_unsigned() ? json.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                                      : json.get<std::int64_t>() >= INT_MIN && json.get<std::int64_t>() <= INT_MAX)
            return static_cast<int>(json.get<std::int64_t>());
    } else if (json.is_number_float()) {
        const double number = json.get<double>();
        // The range is checked before the cast because converting a double outside int's range is
        // undefined. 12.0 gives 12, while 12.5 is refused.
        if (std::isfinite(number) && number >= INT_MIN && number <= INT_MAX && std::trunc(number) == number)
            return static_cast<int>(number);
    } else if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        int value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be consumed: "42" gives 42, but in "42 " the parse stops before the
        // blank and the text is refused. from_chars also rejects a leading plus sign.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
    }
    throw ReplyFault(where + " is not a whole number: " + json.dump());
}

device::Preferences* Preferences() { return device::Preferences::current; }

void ReadProfile(const Json& r, DataManager& store) {
    // The profile is found at @playerData.data.entities[0].data; further entities are ignored.
    const Json& entities = Array(Member(Member(Member(r, "@playerData", "the reply"), "data", "@playerData"),
                                        "entities", "@playerData.data"),
                                 "@playerData.data.entities");
    if (entities.empty()) throw ReplyFault("@playerData.data.entities is empty");
    const Json& profile = Member(entities[0], "data", "@playerData.data.entities[0]");
    // A record error is rethrown as ReplyFault with the profile named in its text. The assignment
    // happens only after a successful conversion, so a malformed profile leaves the previous
    // thisUser in place.
    try {
        store.thisUser = PlayerDataFromJson(profile);
    } catch (const core::RecordFormatError& e) {
        throw ReplyFault(std::string("the profile is malformed: ") + e.what());
    }
}

void SwitchLanguage(const PlayerData& user) {
    if (!LanguageManager::Required()) return;
    LanguageManager::instance->currLang = user.language;
    LanguageManager::instance->ChangeLanguage(user.language);
}

// Each list below is read whole before it replaces the stored one, so a step that stops
// keeps what the last reply stored.
void ReadAchievements(const Json& r, DataManager& store) {
    const Json& list = Array(Member(Member(Member(r, "@playerAchivements", "the reply"), "data", "@playerAchivements"),
                                    "achievements", "@playerAchivements.data"),
                             "@playerAchivements.data.achievements");
    std::vector<AchivementData> received;
    for (const Json& element : list) {
        AchivementData achievement;
        achievement.id = Text(Member(element, "id", "an achievement"));
        achievement.status = Text(Member(element, "status", "an achievement"));
        received.push_back(std::move(achievement));
    }
    store.recievedAchievements = std::move(received);
}

void ReadIdentities(const Json& r, DataManager& store) {
    const Json& types = Array(Member(r, "@identitys2", "the reply"), "@identitys2");
    const Json& ids = Member(Member(Member(r, "@identitys", "the reply"), "data", "@identitys"), "identities",
                             "@identitys.data");
    if (!ids.is_object() && !ids.is_array()) throw ReplyFault("@identitys.data.identities is not a collection");
    std::vector<std::string> identities, identitieIds;
    // The ids may be an array or an object. Iterating an object yields its member values, in
    // document order because Json is ordered_json, and the n-th value is paired with the n-th
    // type.
    auto id = ids.begin();
    for (std::size_t i = 0; i < types.size(); ++i, ++id) {
        // Tested before the iterator is read: two types with one id stop here. Surplus ids are
        // ignored.
        if (id == ids.end()) throw ReplyFault("@identitys.data.identities has no id for identity " + Text(types[i]));
        identities.push_back(Text(types[i]));
        identitieIds.push_back(Text(*id));
    }
    store.identities = std::move(identities);
    store.identitieIds = std::move(identitieIds);
    // An empty type list is what marks the account as anonymous. The flag is also written to the
    // preferences as 1 or 0 when a preferences object exists.
    store.isAnonymous = types.size() < 1;
    if (auto* preferences = Preferences()) preferences->SetInt("isAnonymous", store.isAnonymous ? 1 : 0);
}

void ReadRankPoints(const Json& r, DataManager& store) {
    std::vector<std::string> rankPoints;
    for (const Json& element : Array(Member(r, "@rankPoints", "the reply"), "@rankPoints")) {
        // The element is taken as JSON text and stripped of its quotes, so both 1250 and "1250"
        // are stored as 1250. The replace handler keeps dump from throwing on bytes that are not
        // UTF-8.
        std::string text = element.dump(-1, ' ', false, Json::error_handler_t::replace);
        text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
        rankPoints.push_back(std::move(text));
    }
    store.rankPoints = std::move(rankPoints);
}

void ReadLastBoards(const Json& r, DataManager& store) {
    std::vector<LastRank> lastBoards;
    for (const Json& element : Array(Member(r, "@lastRankPoints", "the reply"), "@lastRankPoints")) {
        LastRank last;
        // A null element or an empty board still adds a default LastRank, so positions keep
        // matching the reply's periods: with the second of three elements null, three entries are
        // stored.
        if (!element.is_null()) {
            const Json& board = Array(Member(Member(element, "data", "a last board"), "leaderboard", "a last board's data"),
                                      "a last board's leaderboard");
            device::PlatformLog::Write("RANK: " + std::to_string(board.size()));
            if (!board.empty()) {
                // Only the first row is read. Integer accepts a number or a digit text, so 3 and
                // "3" give the same placement.
                last.placement = Integer(Member(board[0], "rank", "a last board's row"), "rank");
                last.points = Integer(Member(board[0], "score", "a last board's row"), "score");
            }
        }
        lastBoards.push_back(last);
    }
    store.allLastBoards = std::move(lastBoards);
}

}  // namespace

void InitialDataHandler::HandleData(const std::string& responseData) {
    DataManager* store = DataManager::instance;
    if (!store) {
        device::PlatformLog::Write("InitialDataHandler: no DataManager, the reply is dropped");
        return;
    }
    // Set before each stage so that the catch can name the one that stopped: 8 means the
    // identities, 0 the parsing or the way to data.response.
    int step = 0;
    try {
        // This parse throws on bad JSON. The document needs a name because r refers into it until
        // the last step.
        const Json reply = Json::parse(responseData);
        const Json& r = Member(Member(reply, "data", "the reply"), "response", "the reply's data");

        step = 1;
        ReadProfile(r, *store);
        step = 2;
        // Relies on step 1: thisUser holds a value once ReadProfile has returned. The language is
        // switched before onProfileRead opens the first view.
        SwitchLanguage(*store->thisUser);
        step = 3;
        // Before the event: the main view subscribes when it becomes visible.
        onProfileRead.Raise();
        step = 4;
        const std::string leadError = Text(Member(r, "@leadError", "the reply"));
        // Raised whatever the flag says; a value that is not a string arrives as its JSON text,
        // such as false.
        onLeadError.Raise(leadError);
        step = 5;
        const int messagesVersion = Integer(Member(r, "@messagesVersion", "the reply"), "@messagesVersion");
        onMessagesVersion.Raise(messagesVersion);
        step = 6;
        onAppVersion.Raise(Integer(Member(r, "@androidVersion", "the reply"), "@androidVersion"));
        step = 7;
        ReadAchievements(r, *store);
        step = 8;
        ReadIdentities(r, *store);
        step = 9;
        ReadRankPoints(r, *store);
        step = 10;
        ReadLastBoards(r, *store);
    } catch (const std::exception& e) {
        // nlohmann's parse errors land here too: a reply that is not JSON stops before step 1.
        device::PlatformLog::Write("InitialDataHandler: stopped at step " + std::to_string(step) + ": " + e.what());
        return;
    }
    onRead.Raise();

    ResponseData data;
    data.hasErrors = false;
    // Slot 0 is an any without a value, and slots 1 and 2 hold bools that subscribers find by
    // position.
    data.dataArray = {std::any(), std::any(false), std::any(true)};
    OnInitialDataResponse(data);
}

void InitialDataHandler::OnInitialDataResponse(const ResponseData& data) { onInitialDataResponse.Raise(sender, data); }
