#pragma once
// One player's views of the canonical match. A player never sees the opponent's rack: it goes
// out as an empty list (the status object keeps the opponent's key, which is how a client
// learns the opponent's id). Nor the bag: "bagTiles" holds only the tiles revealed to the
// player to move for the draw in progress, and "bagCount" says how many tiles the bag holds.
#include <string>

#include <nlohmann/json.hpp>

#include "core/Game.h"
#include "core/GameSmall.h"
#include "server/match/Match.h"

namespace server::match {

core::Game GameFor(const Match& match, const std::string& viewerId);
core::GameSmall GameSmallFor(const Match& match, const std::string& viewerId);

// The real-time status object sent to `recipientId` ("playerTiles" and "playerStats" keyed by
// player id, the shared tile lists, turn and state members).
nlohmann::ordered_json StatusFor(const Match& match, const std::string& recipientId);

// An invitation as the invited player's list shows it.
nlohmann::ordered_json InviteFor(const Match& match);

}  // namespace server::match
