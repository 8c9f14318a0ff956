/*
 * Reads three boards from one reply: the top 100, the rows around the player's personal board and
 * the player's own placing. All are read before anything is stored, so a bad row drops the reply
 * whole. The top rows are then added to the store, and everything goes out in the event.
 */
#include "client/backend/GetLeaderboardHandler.h"

#include "client/backend/DataManager.h"
#include "client/backend/LeaderboardData.h"
#include "client/backend/ReplyJson.h"
#include "platform/device/PlatformLog.h"

#include <any>
#include <cstdint>
#include <vector>

ResponseEvent GetLeaderboardHandler::onGetLeaderboardResponse;

namespace {
// Walks board, "data", "leaderboard". The result refers into r, which must outlive it.
const reply::Json& Rows(const reply::Json& r, const char* board) {
    return reply::List(reply::Member(reply::Member(reply::Member(r, board), "data"), "leaderboard"), board);
}
}  // namespace

void GetLeaderboardHandler::HandleData(const std::string& responseData) {
    std::int32_t rank = 0, score = 0;
    std::vector<LeaderboardData> top, personal;
    try {
        const reply::Json r = reply::Response(responseData);
        const reply::Json& own = Rows(r, "@personal2");
        // With no row of the player's own, rank and score stay 0 and the event is still raised.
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
    // Every top-100 row seen since start stays in the store.
    if (DataManager::instance) DataManager::instance->leads.insert(DataManager::instance->leads.end(), top.begin(), top.end());
    ResponseData data;
    data.hasErrors = false;
    // Listeners depend on this order: top rows, personal rows, score, rank. The rows are moved out
    // here, so the store must have copied them before.
    data.dataArray = {std::any(std::move(top)), std::any(std::move(personal)), std::any(score), std::any(rank)};
    OnGetLeaderboardResponse(data);
}

void GetLeaderboardHandler::OnGetLeaderboardResponse(const ResponseData& data) { onGetLeaderboardResponse.Raise(sender, data); }
