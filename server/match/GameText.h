#pragma once
// A player's view of a match (core::Game) as compact JSON text, written straight from the
// record: the bytes of core::ToJson(game).dump() as the service's replies write it (a text that
// is not valid UTF-8 is written as that dump writes it too, with U+FFFD in its place).
#include <string>

#include "core/Game.h"

namespace server::match {

void AppendGameText(const core::Game& game, std::string& out);

}  // namespace server::match
