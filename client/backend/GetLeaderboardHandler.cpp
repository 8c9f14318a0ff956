/*
 * Reads one leaderboard reply into rows, score and rank, updates the store's newest row per player
 * and raises the event. HandleReply does the work; HandleData enters it without a known request.
 * HandleFailure raises the same event with empty results. Both paths use BoardOf to recover the
 * board id from the request's arguments, so a subscriber can tell which board an answer belongs
 * to.
 */
#include "client/backend/GetLeaderboardHandler.h"

#include "client/backend/DataManager.h"
#include "client/backend/LeaderboardData.h"
#include "client/backend/ReplyJson.h"
#include "platform/device/PlatformLog.h"

#include <nlohmann/json.hpp>

#include <any>
#include <cstdint>
#include <vector>

ResponseEvent GetLeaderboardHandler::onGetLeaderboardResponse;

namespace {
// Follows board, "data", "leaderboard" and returns a reference into r, so r must outlive the rows.
const reply::Json& Rows(const reply::Json& r, const char* board) {
    return reply::List(reply::Member(reply::Member(reply::Member(r, board), "data"), "leaderboard"), board);
}
}  // namespace

std::string GetLeaderboardHandler::BoardOf(const std::string& request) {
    // Arguments that are not JSON parse to a discarded value, which is not an object.
    // {"leaderboardId":"week"} gives "week"; a numeric id counts as none.
    const nlohmann::json args = nlohmann::json::parse(request, nullptr, false);
    if (!args.is_object()) return {};
    const auto it = args.find("leaderboardId");
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void GetLeaderboardHandler::HandleData(const std::string& responseData) { HandleReply(responseData, "{}"); }

void GetLeaderboardHandler::HandleReply(const std::string& responseData, const std::string& request) {
    std::int32_t rank = 0, score = 0;
    std::vector<LeaderboardData> top, personal;
    try {
        const reply::Json r = reply::Response(responseData);
        const reply::Json& own = Rows(r, "@personal2");
        // Only the first row of "@personal2" is used. With no row, rank and score stay 0.
        if (!own.empty()) {
            rank = reply::Int32(reply::Member(own[0], "rank"), "rank");
            score = reply::Int32(reply::Member(own[0], "score"), "score");
        }
        for (const reply::Json& row : Rows(r, "@top100")) top.push_back(LeaderboardDataFromJson(row));
        for (const reply::Json& row : Rows(r, "@personal")) personal.push_back(LeaderboardDataFromJson(row));
    } catch (const std::exception& e) {
        device::PlatformLog::Write(std::string("GetLeaderboardHandler: the reply is dropped: ") + e.what());
        return;
    }
    // The newest top-100 row of each player, whichever board it came from: the store keeps one
    // row per player instead of growing by a hundred rows with every fetch.
    if (DataManager::instance) {
        // Runs after the whole reply has been read, so a bad row leaves the store unchanged, and
        // before top is moved into the event below.
        for (const LeaderboardData& row : top) DataManager::instance->leads[row.playerId] = row;
    }
    ResponseData data;
    data.hasErrors = false;
    data.scriptName = "read/getLeaderboard";
    data.dataArray = {std::any(std::move(top)), std::any(std::move(personal)), std::any(score), std::any(rank),
                      std::any(BoardOf(request))};
    OnGetLeaderboardResponse(data);
}

void GetLeaderboardHandler::HandleFailure(const std::string& request) {
    device::PlatformLog::Write("GetLeaderboardHandler: the fetch failed");
    ResponseData data;
    data.hasErrors = true;
    data.scriptName = "read/getLeaderboard";
    // The same slots and types as a successful answer, std::int32_t included, so a subscriber's
    // any_cast works on both.
    data.dataArray = {std::any(std::vector<LeaderboardData>{}), std::any(std::vector<LeaderboardData>{}),
                      std::any(std::int32_t{0}), std::any(std::int32_t{0}), std::any(BoardOf(request))};
    OnGetLeaderboardResponse(data);
}

void GetLeaderboardHandler::OnGetLeaderboardResponse(const ResponseData& data) { onGetLeaderboardResponse.Raise(sender, data); }
