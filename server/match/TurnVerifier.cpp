#include "server/match/TurnVerifier.h"

#include <algorithm>
#include <map>
#include <set>

namespace server::match {
namespace {

using IdSet = std::set<int>;

TurnResult Fail(std::string code, std::string message) {
    TurnResult result;
    result.error = TurnError{std::move(code), std::move(message)};
    return result;
}

std::optional<std::string> TextMember(const nlohmann::ordered_json& game, const char* key) {
    auto it = game.find(key);
    if (it == game.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::vector<std::string>> ListMember(const nlohmann::ordered_json& game, const char* key) {
    auto it = game.find(key);
    if (it == game.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> list;
    for (const auto& entry : *it) {
        if (!entry.is_string()) return std::nullopt;
        list.push_back(entry.get<std::string>());
    }
    return list;
}

std::optional<int> DecimalMember(const nlohmann::ordered_json& game, const char* key) {
    auto text = TextMember(game, key);
    if (!text || text->empty() || text->size() > 4) return std::nullopt;
    if (!std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    if (text->size() > 1 && text->front() == '0') return std::nullopt;  // as tile texts: no leading zeros
    return std::stoi(*text);
}

IdSet Ids(const std::vector<MatchTile>& tiles) {
    IdSet ids;
    for (const auto& tile : tiles) ids.insert(tile.id);
    return ids;
}

IdSet Minus(const IdSet& a, const IdSet& b) {
    IdSet out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

std::vector<std::string> PlacedTexts(const std::vector<MatchTile>& tiles) {
    std::vector<std::string> texts;
    for (const auto& tile : tiles) texts.push_back(FormatPlacedTile(tile));
    return texts;
}

std::vector<std::string> BagTexts(const std::vector<MatchTile>& tiles) {
    std::vector<std::string> texts;
    for (const auto& tile : tiles) texts.push_back(FormatBagTile(tile));
    return texts;
}

std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The tiles of board, caller's rack and bag, by id. False when an id repeats.
bool CollectById(const std::vector<const std::vector<MatchTile>*>& lists, std::map<int, MatchTile>& out) {
    for (const auto* list : lists)
        for (const auto& tile : *list)
            if (!out.emplace(tile.id, tile).second) return false;
    return true;
}

struct Lists {
    std::vector<MatchTile> board, rack, bag;
};

std::optional<Lists> StoredLists(const Match& stored, const MatchPlayer& caller) {
    auto board = ParsePlacedList(stored.board, kBoardPlaces);
    auto rack = ParsePlacedList(caller.rack, kRackPlaces);
    auto bag = ParseBagList(stored.bag);
    if (!board || !rack || !bag) return std::nullopt;
    return Lists{*board, *rack, *bag};
}

}  // namespace

TurnResult TurnVerifier::Verify(const Match& stored, const std::string& callerId, const nlohmann::ordered_json& submitted,
                                const std::string& nowStamp) const {
    if (!submitted.is_object()) return Fail("malformed", "the game data is not a game record");
    auto lastMove = TextMember(submitted, "lastMove");
    if (!lastMove || (*lastMove != "1" && *lastMove != "2" && *lastMove != "3" && *lastMove != "4"))
        return Fail("malformed", "lastMove must be \"1\", \"2\", \"3\" or \"4\"");

    const MatchPlayer* caller = stored.Player(callerId);
    if (!caller) return Fail("not_a_player", "you do not play in this match");
    if (stored.gameState != "accepted") return Fail("not_started", "the match has not started");
    if (stored.IsFinished()) return Fail("finished", "the match is over");

    TurnResult result;
    result.match = stored;
    Match& next = result.match;
    MatchPlayer& me = *next.Player(callerId);
    const MatchPlayer& opponent = *stored.Opponent(callerId);

    if (*lastMove == "4") {
        next.oldBoard = stored.board;
        next.newTiles.clear();
        next.nextTurn = nowStamp;
        next.version = stored.version + 1;
        result.outcome = EndByForfeit(next, callerId);
        return result;
    }
    if (stored.nextPlayer != callerId) return Fail("not_your_turn", "it is not your turn");

    auto boardTexts = ListMember(submitted, "boardTiles");
    auto rackTexts = ListMember(submitted, "playerTiles");
    auto bagTexts = ListMember(submitted, "bagTiles");
    auto oldBoardTexts = ListMember(submitted, "oldBoardTiles");
    auto status = TextMember(submitted, "status");
    if (!boardTexts || !rackTexts || !bagTexts || !oldBoardTexts || !status)
        return Fail("malformed", "boardTiles, playerTiles, bagTiles, oldBoardTiles and status are required");
    auto board = ParsePlacedList(*boardTexts, kBoardPlaces);
    auto rack = ParsePlacedList(*rackTexts, kRackPlaces);
    auto bag = ParseBagList(*bagTexts);
    auto oldBoard = ParsePlacedList(*oldBoardTexts, kBoardPlaces);
    if (!board || !rack || !bag || !oldBoard)
        return Fail("malformed", "a tile text is malformed or two tiles share a place");

    auto before = StoredLists(stored, *caller);
    if (!before) return Fail("malformed", "the stored match is damaged");
    if (Sorted(PlacedTexts(*oldBoard)) != Sorted(stored.board))
        return Fail("out_of_date", "the match has changed since it was loaded; load it again");

    std::map<int, MatchTile> was, now;
    CollectById({&before->board, &before->rack, &before->bag}, was);
    if (!CollectById({&*board, &*rack, &*bag}, now)) return Fail("tile_conjured", "a tile appears twice");
    for (const auto& [id, tile] : now) {
        auto it = was.find(id);
        if (it == was.end() || it->second.Identity() != tile.Identity())
            return Fail("tile_conjured", "a tile that was not in the match appeared");
    }
    for (const auto& [id, tile] : was)
        if (!now.count(id)) return Fail("tile_lost", "a tile of the match is missing");

    const IdSet oldBoardIds = Ids(before->board), oldRackIds = Ids(before->rack), oldBagIds = Ids(before->bag);
    const IdSet boardIds = Ids(*board), rackIds = Ids(*rack), bagIds = Ids(*bag);
    bool ends = false;
    std::vector<MatchTile> laid;

    if (*lastMove == "1") {
        if (bagIds != oldBagIds) return Fail("illegal_move", "laying tiles does not change the bag");
        for (const auto& tile : *board)
            if (oldRackIds.count(tile.id)) laid.push_back(tile);
        // Only a joker leaves the board, and only for a rack tile laid on its place.
        for (const auto& tile : before->board) {
            if (boardIds.count(tile.id)) continue;
            if (!tile.IsJoker()) return Fail("illegal_move", "a tile left the board");
            bool replaced = std::any_of(laid.begin(), laid.end(), [&](const MatchTile& t) { return t.place == tile.place; });
            if (!replaced) return Fail("illegal_move", "a joker leaves the board only for a tile laid in its place");
        }
        if (laid.empty()) return Fail("illegal_move", "no tile was laid");
        if (!judge_(*board)) return Fail("illegal_board", "the board is not a set of valid runs and groups");
        ends = rack->empty();
        if (ends && std::any_of(laid.begin(), laid.end(), [](const MatchTile& t) { return t.IsJoker(); }))
            return Fail("illegal_move", "a match cannot be finished with a joker laid in the last turn");
    } else {
        if (boardIds != oldBoardIds) return Fail("illegal_move", "passing or swapping does not change the board");
        if (Sorted(PlacedTexts(*board)) != Sorted(stored.board) && !judge_(*board))
            return Fail("illegal_board", "the board is not a set of valid runs and groups");
        IdSet returned = Minus(oldRackIds, rackIds);
        IdSet drawn = Minus(rackIds, oldRackIds);
        auto swaps = DecimalMember(submitted, "swaps");
        if (!swaps) return Fail("malformed", "swaps must be a decimal count");
        int exchanged = static_cast<int>(returned.size());
        if (*lastMove == "2" && exchanged != 0) return Fail("illegal_move", "a pass gives no tile back");
        if (*swaps != caller->swaps + exchanged)
            return Fail("illegal_move", "swaps does not count the tiles exchanged");
        if (*swaps > kMaxSwaps) return Fail("illegal_move", "no more than 13 tiles may be exchanged in a match");
        if (static_cast<int>(oldBagIds.size()) < exchanged + 1)
            return Fail("illegal_move", exchanged == 0 ? "the bag is empty: a pass draws a tile, so there is no pass"
                                                       : "the bag holds too few tiles for this exchange");
        if (static_cast<int>(drawn.size()) != exchanged + 1)
            return Fail("illegal_move", "exactly one tile more than given back must be drawn");
        for (int id : drawn)
            if (!oldBagIds.count(id)) return Fail("illegal_move", "drawn tiles come from the bag");
        me.swaps = *swaps;
    }

    const std::string expectedStatus = ends ? "closed" : "open";
    if (*status != expectedStatus) return Fail("illegal_move", "status must be \"" + expectedStatus + "\"");

    next.oldBoard = stored.board;
    next.board = PlacedTexts(*board);
    next.bag = BagTexts(*bag);
    me.rack = PlacedTexts(*rack);
    next.newTiles = PlacedTexts(laid);
    next.lastMove = *lastMove;
    next.nextTurn = nowStamp;
    next.nextPlayer = opponent.id;
    next.version = stored.version + 1;
    if (ends) result.outcome = EndByEmptyRack(next, callerId);
    return result;
}

}  // namespace server::match
