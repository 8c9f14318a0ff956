#pragma once
// The push text a player's device gets after the opponent's turn, in the player's language:
// what the app itself sends after a human's turn (the keys of client/text/lang, which a test
// holds these to), written here for the computer players.
#include <string>

namespace server::bot {

// `lastMove` "1" (tiles laid), "2" (pass), "3" (exchange) or "4" (forfeit); any other code
// gives "". An unknown language falls back to English.
std::string PushTextAfterTurn(const std::string& language, const std::string& lastMove, const std::string& playerName);

}  // namespace server::bot
