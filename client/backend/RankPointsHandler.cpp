/*
 * Asks the service for the player's rank points and replaces DataManager's copy with the answer.
 * The list is built aside and moved in whole, so an unreadable reply leaves the old figures
 * standing.
 */
#include "client/backend/RankPointsHandler.h"

#include <algorithm>

#include "client/backend/BrainCloudInterface.h"
#include "client/backend/DataManager.h"
#include "client/backend/ReplyJson.h"
#include "platform/device/PlatformLog.h"

Signal<> RankPointsHandler::onRankPoints;

void RankPointsHandler::Request() { BrainCloudInterface::CallCloudScript("read/getRankPoints", CloudScriptData{}); }

void RankPointsHandler::HandleData(const std::string& responseData) {
    std::vector<std::string> points;
    try {
        const reply::Json r = reply::Response(responseData);
        const reply::Json& list = reply::Member(r, "@rankPoints");
        if (!list.is_array()) throw std::runtime_error("@rankPoints is not a list");
        for (const auto& element : list) {
            // The replace handler substitutes bytes that are not UTF-8 instead of throwing. Quotes
            // are then stripped, so "120" and 120 both become the text 120.
            std::string text = element.dump(-1, ' ', false, reply::Json::error_handler_t::replace);
            text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
            points.push_back(std::move(text));
        }
    } catch (const std::exception& e) {
        device::PlatformLog::Write(std::string("RankPointsHandler: the reply is dropped: ") + e.what());
        return;
    }
    if (!DataManager::Required()) return;
    DataManager::instance->rankPoints = std::move(points);
    // Raised after the assignment, because listeners read the figures from DataManager.
    onRankPoints.Raise();
}
