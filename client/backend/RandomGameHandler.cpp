/*
 * Sorts the reply to a random-match request into "still waiting" or "joined a match", and stores a
 * joined match in DataManager's gamesList. The text key goes out through onAnswered first and the
 * general response event follows. A reply that cannot be read is logged and raises neither.
 */
#include "client/backend/RandomGameHandler.h"
#include "client/time/AppStatics.h"

#include "client/backend/DataManager.h"
#include "client/backend/ReplyJson.h"
#include "client/time/QB.h"
#include "client/time/Utilities.h"
#include "platform/device/PlatformLog.h"

Signal<const std::string&> RandomGameHandler::onAnswered;
ResponseEvent RandomGameHandler::onGameRandomGameResponse;
// Empty until a view sets it, hence the test before the call.
std::function<void(float)> RandomGameHandler::refreshListDelay;
// Each app keeps its own (see AppStatics).
[[maybe_unused]] static const bool kTracked = AppStatics::Tracked(RandomGameHandler::refreshListDelay);

void RandomGameHandler::HandleData(const std::string& responseData) {
    std::string key = "random_game_created";
    try {
        const reply::Json r = reply::Response(responseData);
        // {} : already waiting; "createdGame": now waiting; anything else: joined "game".
        const bool waiting = r.is_object() && r.empty();
        // The waiting test must come first: {} has no "action", and Member would throw on it and
        // drop a valid reply.
        if (!waiting && reply::Text(reply::Member(r, "action")) != "createdGame") {
            const reply::Json& g = reply::Member(r, "game");
            QB::Log("RANDOM", "SMALL MATCH RETURN: " + reply::Dump(g));
            GameSmall game = core::GameSmallFromJson(g);
            // A match already listed is neither added nor causes a refresh, but the player is
            // still told "random_game_joined".
            if (DataManager::instance && !DataManager::gameExist(game.challengeId)) {
                DataManager::instance->gamesList.push_back(std::move(game));
                if (refreshListDelay) refreshListDelay(0.5f);
            }
            key = "random_game_joined";
        }
    } catch (const std::exception& e) {
        device::PlatformLog::Write(std::string("RandomGameHandler: the reply is dropped: ") + e.what());
        return;
    }
    onAnswered.Raise(key);

    ResponseData data;
    data.hasErrors = false;
    OnGameRandomGameResponse(data);
}

void RandomGameHandler::OnGameRandomGameResponse(const ResponseData& data) { onGameRandomGameResponse.Raise(sender, data); }
