/*
 * Turns the "@thisMatch" member of a reply into a game record, hands it to onMatchRead and then
 * announces success through onGameDataResponse; a reply that cannot be read is logged and raises
 * neither.
 */
#include "client/backend/GameDataHandler.h"

#include "client/backend/ReplyJson.h"
#include "platform/device/PlatformLog.h"

Signal<const core::Game&> GameDataHandler::onMatchRead;
ResponseEvent GameDataHandler::onGameDataResponse;

void GameDataHandler::HandleData(const std::string& responseData) {
    try {
        const reply::Json r = reply::Response(responseData);
        Game game = core::GameFromJson(reply::Member(r, "@thisMatch"));
        // Raised inside the try: a std::exception that escapes this raise also ends in the log,
        // and onGameDataResponse is not raised.
        onMatchRead.Raise(game);
    } catch (const std::exception& e) {
        device::PlatformLog::Write(std::string("GameDataHandler: the reply is dropped: ") + e.what());
        return;
    }
    ResponseData data;
    data.hasErrors = false;
    OnGameDataResponse(data);
}

void GameDataHandler::OnGameDataResponse(const ResponseData& data) { onGameDataResponse.Raise(sender, data); }
