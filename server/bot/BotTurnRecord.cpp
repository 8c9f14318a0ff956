/*
 * Translates between the Game record, whose tiles and counters are texts, and the typed values the
 * finder works with. One function reads a view into a position; the other replays a finished turn
 * on parsed copies of the board, rack and bag, then formats them back into a copy of the view.
 * Neither changes its input or keeps any state, and both throw on input they cannot use.
 */
#include "server/bot/BotTurnRecord.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "core/MatchCodes.h"

namespace server::bot {
namespace {

// A list missing from the record is read as an empty one.
std::vector<std::string> Texts(const core::OptStringList& list) { return list ? *list : std::vector<std::string>{}; }



}  // namespace

BotPosition PositionFromGame(const core::Game& view) {
    BotPosition position;
    const auto board = Texts(view.boardTiles);
    const auto rack = Texts(view.playerTiles);
    position.board = core::ParsePlacedTiles(board, core::PlaceKind::Board);
    position.rack = core::ParsePlacedTiles(rack, core::PlaceKind::Rack);
    position.bagCount = view.bagCount;
    position.swaps = view.swaps ? std::stoi(*view.swaps) : 0;
    return position;
}

core::Game SubmissionFor(const core::Game& view, const BotTurn& turn, const std::vector<core::Tile>& drawn) {
    // Starts from the whole view, so fields not set below go back as they came.
    core::Game game = view;
    const auto boardTexts = Texts(view.boardTiles);
    auto board = core::ParsePlacedTiles(boardTexts, core::PlaceKind::Board);
    const auto rackTexts = Texts(view.playerTiles);
    auto rack = core::ParsePlacedTiles(rackTexts, core::PlaceKind::Rack);
    auto bag = core::ParseBagTiles(Texts(view.bagTiles));
    int swaps = view.swaps ? std::stoi(*view.swaps) : 0;

    // Finds the tile by id, since a laid tile carries its board place and no longer its rack
    // place. As the tile is erased, a turn that names the same id twice throws the second time.
    auto leaveRack = [&](int id) {
        auto it = std::find_if(rack.begin(), rack.end(), [&](const core::PlacedTile& t) { return t.id == id; });
        if (it == rack.end()) throw std::invalid_argument("the turn uses a tile that is not on the rack");
        core::PlacedTile tile = *it;
        rack.erase(it);
        return tile;
    };

    // Clears what the view held, so a pass or an exchange submits an empty list.
    game.newTiles = std::vector<std::string>{};
    switch (turn.kind) {
        case TurnKind::Lay:
            game.lastMove = std::string(core::LastMove::TilesLaid);
            for (const auto& laid : turn.laid) {
                leaveRack(laid.id);
                board.push_back(laid);
            }
            game.newTiles = core::FormatPlacedTiles(turn.laid);
            break;
        case TurnKind::Pass:
        case TurnKind::Exchange: {
            game.lastMove = std::string(turn.kind == TurnKind::Pass ? core::LastMove::Pass : core::LastMove::Exchange);
            for (const auto& given : turn.given) {
                core::PlacedTile tile = leaveRack(given.id);
                bag.push_back(tile.AsTile());
            }
            // A pass normally gives no tiles and leaves the count alone; an exchange of 2 turns
            // "3" into "5".
            swaps += static_cast<int>(turn.given.size());
            std::array<bool, core::kRackPlaces> taken{};
            // Marked only after the given tiles have left, so their places can be filled again.
            // With tiles on 0 to 4 and those on 1 and 3 given, three drawn tiles go to 1, 3 and 5.
            for (const auto& tile : rack) taken[tile.place] = true;
            for (const auto& tile : drawn) {
                auto it = std::find_if(bag.begin(), bag.end(), [&](const core::Tile& t) { return t.id == tile.id; });
                // A drawn tile that the view's bag list lacks is still put on the rack.
                if (it != bag.end()) bag.erase(it);
                int place = 0;
                while (place < core::kRackPlaces && taken[place]) ++place;
                if (place == core::kRackPlaces) throw std::invalid_argument("the rack has no free place for a drawn tile");
                taken[place] = true;
                rack.push_back(core::PlacedTile{place, tile.colour, tile.number, tile.id});
            }
            break;
        }
        case TurnKind::None:
            throw std::invalid_argument("there is no turn to submit");
    }
    // Laid and drawn tiles were appended at the end; sorting puts both lists back in order of
    // place before they are formatted.
    std::sort(board.begin(), board.end(), [](const auto& a, const auto& b) { return a.place < b.place; });
    std::sort(rack.begin(), rack.end(), [](const auto& a, const auto& b) { return a.place < b.place; });
    // The texts exactly as received, not parsed and formatted again.
    game.oldBoardTiles = boardTexts;
    game.boardTiles = core::FormatPlacedTiles(board);
    game.playerTiles = core::FormatPlacedTiles(rack);
    game.bagTiles = core::FormatBagTiles(bag);
    game.swaps = std::to_string(swaps);
    game.playerTileSum = std::to_string(core::RackSum(rack));
    // Laying the last rack tile closes the match.
    game.status = std::string(rack.empty() ? core::Status::Closed : core::Status::Open);
    return game;
}

}  // namespace server::bot
