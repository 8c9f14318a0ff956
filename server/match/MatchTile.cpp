/*
 * Parses and formats tiles as comma-separated whole numbers: place, colour, number and id on a
 * rack or board, the last three in the bag. SplitFields cuts a text into numbers and the tile
 * parsers check their count and ranges. The list parsers give nothing at all if one entry fails,
 * while RackSum skips such an entry.
 */
#include "server/match/MatchTile.h"

#include <set>

namespace server::match {
namespace {

// Accepts digits only, without sign, space or leading zero: "0" and "10" pass, "07" and "-1" do
// not. `pos` ends up behind the last digit.
std::optional<int> ParseField(const std::string& text, size_t& pos) {
    size_t start = pos;
    long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        // Tested after each digit, so a long run of digits stops before `value` can overflow.
        if (value > 1000000) return std::nullopt;
        ++pos;
    }
    if (pos == start) return std::nullopt;
    if (pos - start > 1 && text[start] == '0') return std::nullopt;
    return static_cast<int>(value);
}

std::optional<std::vector<int>> SplitFields(const std::string& text) {
    std::vector<int> fields;
    size_t pos = 0;
    while (true) {
        auto field = ParseField(text, pos);
        if (!field) return std::nullopt;
        fields.push_back(*field);
        // A text may end only after a number, so "3,12,5" gives three fields while "3,12," and an
        // empty text give none.
        if (pos == text.size()) return fields;
        if (text[pos] != ',') return std::nullopt;
        ++pos;
    }
}

bool ValidFace(int colour, int number) {
    if (number == 0) return colour >= 0 && colour <= 4;
    return colour >= 0 && colour <= 3 && number >= 1 && number <= 13;
}

}  // namespace

// The place is left out, so a tile keeps its identity when it moves.
std::string MatchTile::Identity() const {
    if (IsJoker()) return "J," + std::to_string(id);
    return std::to_string(colour) + "," + std::to_string(number) + "," + std::to_string(id);
}

std::optional<MatchTile> ParsePlacedTile(const std::string& text, int placeLimit) {
    auto fields = SplitFields(text);
    if (!fields || fields->size() != 4) return std::nullopt;
    MatchTile tile{(*fields)[0], (*fields)[1], (*fields)[2], (*fields)[3]};
    // The place needs no lower bound, since ParseField yields no negative number.
    if (tile.place >= placeLimit || !ValidFace(tile.colour, tile.number) || tile.id < 1) return std::nullopt;
    if (tile.IsJoker()) tile.colour = 4;
    return tile;
}

std::optional<MatchTile> ParseBagTile(const std::string& text) {
    auto fields = SplitFields(text);
    if (!fields || fields->size() != 3) return std::nullopt;
    // A bag tile lies nowhere, which the place -1 marks.
    MatchTile tile{-1, (*fields)[0], (*fields)[1], (*fields)[2]};
    if (!ValidFace(tile.colour, tile.number) || tile.id < 1) return std::nullopt;
    if (tile.IsJoker()) tile.colour = 4;
    return tile;
}

std::string FormatPlacedTile(const MatchTile& tile) {
    return std::to_string(tile.place) + "," + FormatBagTile(tile);
}

std::string FormatBagTile(const MatchTile& tile) {
    if (tile.IsJoker()) return "4,0," + std::to_string(tile.id);
    return std::to_string(tile.colour) + "," + std::to_string(tile.number) + "," + std::to_string(tile.id);
}

std::optional<std::vector<MatchTile>> ParsePlacedList(const std::vector<std::string>& texts, int placeLimit) {
    std::vector<MatchTile> tiles;
    std::set<int> places;
    for (const auto& text : texts) {
        auto tile = ParsePlacedTile(text, placeLimit);
        // insert reports false for a place already taken, so two tiles on one place refuse the
        // list.
        if (!tile || !places.insert(tile->place).second) return std::nullopt;
        tiles.push_back(*tile);
    }
    return tiles;
}

std::optional<std::vector<MatchTile>> ParseBagList(const std::vector<std::string>& texts) {
    std::vector<MatchTile> tiles;
    for (const auto& text : texts) {
        auto tile = ParseBagTile(text);
        if (!tile) return std::nullopt;
        tiles.push_back(*tile);
    }
    return tiles;
}

int RackSum(const std::vector<std::string>& rack) {
    int sum = 0;
    for (const auto& text : rack) {
        auto tile = ParsePlacedTile(text, kRackPlaces);
        // A malformed text adds nothing; tiles numbered 7 and 10 give 17.
        if (tile) sum += tile->IsJoker() ? kJokerValue : tile->number;
    }
    return sum;
}

}  // namespace server::match
