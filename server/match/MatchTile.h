#pragma once
// Tiles as the match logic sees them: parsed strictly from the tile texts a client submits.
// A text that is not exactly "place,colour,number,id" (or "colour,number,id" for the bag) of
// plain decimal fields is refused, never guessed at.
#include <optional>
#include <string>
#include <vector>

namespace server::match {

struct MatchTile {
    int place = -1;   // board 0..224 or rack 0..19; -1 in the bag
    int colour = 0;   // 0..3, 4 for a joker
    int number = 0;   // 1..13, 0 for a joker
    int id = 0;

    bool IsJoker() const { return number == 0; }
    // The tile without its place: what must be conserved between board, racks and bag.
    std::string Identity() const;
    bool operator==(const MatchTile&) const = default;
};

constexpr int kBoardPlaces = 225;
constexpr int kRackPlaces = 20;
constexpr int kJokerValue = 15;

std::optional<MatchTile> ParsePlacedTile(const std::string& text, int placeLimit);
std::optional<MatchTile> ParseBagTile(const std::string& text);
std::string FormatPlacedTile(const MatchTile& tile);
std::string FormatBagTile(const MatchTile& tile);

// Parses a whole list; std::nullopt when any entry is malformed or a place repeats.
std::optional<std::vector<MatchTile>> ParsePlacedList(const std::vector<std::string>& texts, int placeLimit);
std::optional<std::vector<MatchTile>> ParseBagList(const std::vector<std::string>& texts);

int RackSum(const std::vector<std::string>& rack);

}  // namespace server::match
