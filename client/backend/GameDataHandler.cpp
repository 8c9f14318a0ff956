/*
 * Replaces the open match with the record in a reply, then raises an event without data, so
 * listeners read the game from GameManager.
 */
#include "client/backend/GameDataHandler.h"

#include "client/game/GameManager.h"
#include "client/shell/QB.h"
#include "core/Game.h"

#include <nlohmann/json.hpp>

ResponseEvent GameDataHandler::onGameDataResponse;

void GameDataHandler::HandleData(const std::string& responseData) {
    // The open match: R -> "@thisMatch" becomes GameManager.thisGame. A reply without it ends
    // here silently.
    core::Game game;
    try {
        // Unparsable text and a missing member both throw into the catch below, before thisGame is
        // touched.
        const auto reply = nlohmann::json::parse(responseData);
        game = core::GameFromJson(reply.at("data").at("response").at("@thisMatch"));
    } catch (const std::exception& e) {
        QB::Log("GAMES", e.what());
        return;
    }
    if (GameManager::instance) GameManager::instance->thisGame = std::move(game);
    ResponseData data;
    OnGameDataResponse(data);
}

void GameDataHandler::OnGameDataResponse(const ResponseData& data) { onGameDataResponse.Raise(sender, data); }
