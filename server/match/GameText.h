#pragma once
// A player's view of a match as compact JSON text, written straight to the reply: the bytes of
// core::ToJson(game).dump() as the service's replies write it (a text that is not valid UTF-8
// is written as that dump writes it too, with U+FFFD in its place).
#include <string>
#include <vector>

#include "core/Game.h"
#include "server/match/Match.h"

namespace server::match {

// The opponent's seat as the view shows it: the opponent's current record, or the match's own
// copy of the seat.
struct SeatShown {
    const std::string& name;
    const std::vector<std::string>& pushIds;
    const std::string& country;
    const std::string& language;
};

// Straight from the match, without building the record: the text of GameFor(match, viewerId)
// with the opponent's name, push ids, country and language taken from `opponent`.
void AppendGameText(const Match& match, const std::string& viewerId, const SeatShown& opponent, std::string& out);

}  // namespace server::match
