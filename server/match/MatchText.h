#pragma once
// The stored match's text form on the hot paths: written with JsonWriter and read with
// simdjson, without a document tree of nlohmann's in between. The text is byte for byte
// MatchToJson(match).dump(), and MatchFromText reads what MatchFromJson reads (every member
// required but "revealed"; a damaged record throws nlohmann::json::exception as it does).
#include <string>
#include <string_view>

#include "server/match/Match.h"

namespace server::match {

std::string MatchToText(const Match& match);
Match MatchFromText(std::string_view text);

}  // namespace server::match
