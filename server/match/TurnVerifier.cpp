/*
 * Turns a submitted game record into the next state of the match, or into an error code with a
 * message. A submission states a whole board and rack, so the check compares tile ids before and
 * after to work out what was laid, drawn or given back. Reading and checking both stop at the
 * first failure, so the order of the tests decides which error the client sees. ApplyTurn repeats
 * none of these tests and needs a turn that CheckTurn has passed. It works on a copy, so the
 * stored match stays as it was.
 */
#include "server/match/TurnVerifier.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/MatchCodes.h"

namespace server::match {
namespace {

using core::PlacedTile;
using core::PlaceKind;
using core::Tile;
namespace LastMove = core::LastMove;

TurnError Error(std::string code, std::string message) { return {std::move(code), std::move(message)}; }

// A set of tile ids or places as a sorted vector: a turn holds some dozens of tiles, and a tree
// node per tile was much of the check's time. Behaves as std::set<int> where it is used here.
class IntSet {
public:
    // Returns false for a value already present, which callers use to detect a repeated tile or
    // place. Inserting at the lower bound keeps the values ascending, as count needs.
    bool insert(int value) {
        auto it = std::lower_bound(values_.begin(), values_.end(), value);
        if (it != values_.end() && *it == value) return false;
        values_.insert(it, value);
        return true;
    }
    bool count(int value) const { return std::binary_search(values_.begin(), values_.end(), value); }
    std::size_t size() const { return values_.size(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }
    void reserve(std::size_t n) { values_.reserve(n); }
    // Because both vectors are sorted and free of duplicates, comparing them compares the sets: 5
    // then 2 equals 2 then 5.
    bool operator==(const IntSet&) const = default;

private:
    std::vector<int> values_;
};

// The tiles a turn may hold, by id; the first entry of an id stays.
class KnownTiles {
public:
    void emplace(int id, const PlacedTile& tile) {
        auto it = std::lower_bound(tiles_.begin(), tiles_.end(), id,
                                   [](const std::pair<int, PlacedTile>& entry, int key) { return entry.first < key; });
        if (it == tiles_.end() || it->first != id) tiles_.insert(it, {id, tile});
    }
    // The pointer leads into the vector and holds only until the next emplace; CheckTurn fills the
    // whole table before it looks anything up.
    const PlacedTile* find(int id) const {
        auto it = std::lower_bound(tiles_.begin(), tiles_.end(), id,
                                   [](const std::pair<int, PlacedTile>& entry, int key) { return entry.first < key; });
        return it != tiles_.end() && it->first == id ? &it->second : nullptr;
    }
    void reserve(std::size_t n) { tiles_.reserve(n); }

private:
    std::vector<std::pair<int, PlacedTile>> tiles_;
};

// The service keeps tiles in one form: a joker always with the joker face code.
PlacedTile Canonical(PlacedTile tile) {
    // Without this, a joker sent with another colour code would fail SameFace against the stored
    // one.
    if (tile.IsJoker()) tile.colour = core::kJokerColour;
    return tile;
}

// Place and id are left out on purpose of the comparison: a tile may move, but its face may not
// change.
bool SameFace(const PlacedTile& a, const PlacedTile& b) { return a.number == b.number && a.colour == b.colour; }

// A list of placed-tile texts in the strict form, no place taken twice.
std::optional<std::vector<PlacedTile>> PlacedList(const core::OptStringList& texts, PlaceKind kind) {
    // A missing list is refused, while a present but empty one gives an empty vector.
    if (!texts) return std::nullopt;
    std::vector<PlacedTile> tiles;
    tiles.reserve(texts->size());
    IntSet places;
    places.reserve(texts->size());
    for (const auto& text : *texts) {
        auto tile = core::TryParseNamedPlacedTile(text, kind);
        // One bad entry refuses the whole list. Places are compared within one list only, so board
        // place 5 and rack place 5 do not clash.
        if (!tile || !places.insert(tile->place)) return std::nullopt;
        tiles.push_back(Canonical(*tile));
    }
    return tiles;
}

std::optional<int> Decimal(const core::OptString& text) {
    // At most four digits means at most 9999, so stoi below can neither overflow nor throw. "0"
    // and "13" pass; "", "-1" and "07" do not.
    if (!text || text->empty() || text->size() > 4) return std::nullopt;
    if (!std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    if (text->size() > 1 && text->front() == '0') return std::nullopt;  // as tile texts: no leading zeros
    return std::stoi(*text);
}

// Repeated ids collapse into one, so the sizes of these sets count tiles only once CheckConserved
// has ruled out repeats.
IntSet Ids(const std::vector<PlacedTile>& tiles) {
    IntSet ids;
    ids.reserve(tiles.size());
    for (const auto& tile : tiles) ids.insert(tile.id);
    return ids;
}

// Takes a copy, so the caller's list keeps its order. Parsed lists have no repeated place, which
// leaves just one possible sorted order.
std::vector<PlacedTile> SortedByPlace(std::vector<PlacedTile> tiles) {
    std::sort(tiles.begin(), tiles.end(), [](const PlacedTile& a, const PlacedTile& b) { return a.place < b.place; });
    return tiles;
}

// The lists of the stored match that a turn starts from.
struct Before {
    std::vector<PlacedTile> board, rack, revealed;
};

Before StoredLists(const Match& stored, const MatchPlayer& caller) {
    Before before{stored.board, caller.rack, {}};
    // Bag tiles have no place, so they get -1 to fit the same type as board and rack tiles.
    for (const auto& tile : stored.RevealedTiles()) before.revealed.push_back({-1, tile.colour, tile.number, tile.id});
    return before;
}

CheckResult Refused(std::string code, std::string message) {
    CheckResult result;
    result.error = Error(std::move(code), std::move(message));
    return result;
}

// Every submitted tile must be one the turn may hold, with its face, and no tile may appear twice.
std::optional<TurnError> CheckConserved(const SubmittedTurn& turn, const KnownTiles& known) {
    // One set covers board and rack together, so a tile that was laid but also kept in the rack is
    // caught. Tiles that have gone missing are left to CheckLay and CheckDraw.
    IntSet seen;
    seen.reserve(turn.board.size() + turn.rack.size());
    for (const auto* list : {&turn.board, &turn.rack}) {
        for (const auto& tile : *list) {
            if (!seen.insert(tile.id)) return Error("tile_conjured", "a tile appears twice");
            const PlacedTile* it = known.find(tile.id);
            if (!it || !SameFace(*it, tile))
                return Error("tile_conjured", "a tile that was not in the match appeared");
        }
    }
    return std::nullopt;
}

CheckResult CheckLay(const SubmittedTurn& turn, const Before& before, const BoardJudge& judge) {
    CheckedTurn checked;
    checked.lastMove = turn.lastMove;
    // Mind the two moments: rackIds is the rack before the turn, boardIds the board after it.
    const IntSet rackIds = Ids(before.rack), boardIds = Ids(turn.board);
    IntSet submitted = Ids(turn.board);
    for (const auto& tile : turn.rack) submitted.insert(tile.id);
    // CheckConserved keeps foreign tiles out and this loop keeps the match's own tiles in.
    for (const auto* list : {&before.board, &before.rack})
        for (const auto& tile : *list)
            if (!submitted.count(tile.id)) return Refused("tile_lost", "a tile of the match is missing");
    // A tile counts as laid when its id was in the old rack and is now on the board; the entry
    // kept has its new place.
    for (const auto& tile : turn.board)
        if (rackIds.count(tile.id)) checked.laid.push_back(tile);
    // Only a joker leaves the board, and only for a rack tile laid on its place.
    for (const auto& tile : before.board) {
        // Tiles still on the board pass whatever their place, so rearranging is free. One that is
        // gone must be in the submitted rack, since the loop above found it somewhere. Example: a
        // joker at place 40 may go to the rack if a rack tile now lies at 40.
        if (boardIds.count(tile.id)) continue;
        if (!tile.IsJoker()) return Refused("illegal_move", "a tile left the board");
        bool replaced = std::any_of(checked.laid.begin(), checked.laid.end(),
                                    [&](const PlacedTile& t) { return t.place == tile.place; });
        if (!replaced) return Refused("illegal_move", "a joker leaves the board only for a tile laid in its place");
    }
    if (checked.laid.empty()) return Refused("illegal_move", "no tile was laid");
    // Only the final arrangement is judged, not the steps that led to it.
    if (!judge(turn.board)) return Refused("illegal_board", "the board is not a set of valid runs and groups");
    checked.ends = turn.rack.empty();
    // Jokers that were on the board before this turn do not count, even if they were moved.
    if (checked.ends &&
        std::any_of(checked.laid.begin(), checked.laid.end(), [](const PlacedTile& t) { return t.IsJoker(); }))
        return Refused("illegal_move", "a match cannot be finished with a joker laid in the last turn");
    checked.board = turn.board;
    checked.rack = turn.rack;
    // The drawn and swaps fields stay 0 for a lay, which is why ApplyTurn keeps the stored swaps
    // count in that case.
    return {std::nullopt, checked};
}

// Handles a pass and an exchange alike: n tiles go back and n + 1 are drawn, with n = 0 for a
// pass.
CheckResult CheckDraw(const SubmittedTurn& turn, const Before& before, const MatchPlayer& caller,
                      const BoardJudge& judge) {
    CheckedTurn checked;
    checked.lastMove = turn.lastMove;
    const IntSet oldBoardIds = Ids(before.board), boardIds = Ids(turn.board);
    const IntSet oldRackIds = Ids(before.rack), rackIds = Ids(turn.rack), revealedIds = Ids(before.revealed);
    // Separates two errors: a board tile found nowhere is lost, while one taken into the rack
    // falls through to the id comparison below as an illegal move.
    for (int id : oldBoardIds)
        if (!boardIds.count(id) && !rackIds.count(id)) return Refused("tile_lost", "a tile of the board is missing");
    if (boardIds != oldBoardIds) return Refused("illegal_move", "passing or exchanging does not change the board");
    // The tiles may have been moved about on the board, so it is judged again, but only if the
    // arrangement differs. Sorting first keeps a mere change of list order from counting as a
    // difference.
    if (SortedByPlace(turn.board) != SortedByPlace(before.board) && !judge(turn.board))
        return Refused("illegal_board", "the board is not a set of valid runs and groups");

    IntSet drawn;
    for (int id : rackIds)
        if (!oldRackIds.count(id)) drawn.insert(id);
    // The board has the same ids as before, so an old rack tile missing from the new rack can only
    // be going back to the bag.
    for (const auto& tile : before.rack)
        if (!rackIds.count(tile.id)) checked.givenBack.push_back(tile.AsTile());
    const int exchanged = static_cast<int>(checked.givenBack.size());
    if (turn.lastMove == LastMove::Pass && exchanged != 0) return Refused("illegal_move", "a pass gives no tile back");
    // Example: giving back 3 tiles requires exactly 4 new ids in the rack.
    if (static_cast<int>(drawn.size()) != exchanged + 1)
        return Refused("illegal_move", "exactly one tile more than given back must be drawn");
    // The count alone is not enough: the ids must match too, so the player cannot pick among the
    // revealed tiles or leave one out.
    if (drawn != revealedIds)
        return Refused("wrong_draw", "the tiles drawn must be exactly the " + std::to_string(revealedIds.size()) +
                                         " revealed for this turn");
    if (!turn.swaps) return Refused("malformed", "swaps must be a decimal count");
    // The client sends the running total, not this turn's share: with 4 stored and 3 given back it
    // must send 7. With 11 stored, the same exchange gives 14 and fails the limit below.
    if (*turn.swaps != caller.swaps + exchanged)
        return Refused("illegal_move", "swaps does not count the tiles exchanged");
    if (*turn.swaps > kMaxSwaps) return Refused("illegal_move", "no more than 13 tiles may be exchanged in a match");
    checked.drawn = static_cast<int>(drawn.size());
    checked.swaps = *turn.swaps;
    checked.board = turn.board;
    checked.rack = turn.rack;
    return {std::nullopt, checked};
}

}  // namespace

ReadResult ReadTurn(const core::Game& submitted) {
    ReadResult result;
    // Returns a copy of the result with the error set; its turn may be half filled, so callers
    // must look at the error first.
    auto fail = [&result](const char* message) {
        result.error = Error("malformed", message);
        return result;
    };
    const core::OptString& lastMove = submitted.lastMove;
    if (!lastMove || (*lastMove != LastMove::TilesLaid && *lastMove != LastMove::Pass &&
                      *lastMove != LastMove::Exchange && *lastMove != LastMove::Forfeit))
        return fail("lastMove must be \"1\", \"2\", \"3\" or \"4\"");
    SubmittedTurn& turn = result.turn;
    turn.lastMove = *lastMove;
    // A forfeit ends the match as stored, whatever the rest of the record holds.
    if (turn.lastMove == LastMove::Forfeit) return result;

    if (!submitted.status) return fail("status is required");
    turn.status = *submitted.status;
    // An unreadable count is not refused here but becomes empty; a lay ignores it and CheckDraw
    // refuses it.
    turn.swaps = Decimal(submitted.swaps);
    auto board = PlacedList(submitted.boardTiles, PlaceKind::Board);
    auto rack = PlacedList(submitted.playerTiles, PlaceKind::Rack);
    auto oldBoard = PlacedList(submitted.oldBoardTiles, PlaceKind::Board);
    if (!board || !rack || !oldBoard)
        return fail("boardTiles, playerTiles and oldBoardTiles must be lists of well-formed tile texts, "
                    "no place taken twice");
    turn.board = std::move(*board);
    turn.rack = std::move(*rack);
    turn.oldBoard = std::move(*oldBoard);
    return result;
}

// Takes the tests from the general to the particular: who is calling, the state of the match,
// whose turn it is, whether the submission is current, and last the tiles themselves.
CheckResult CheckTurn(const Match& stored, const std::string& callerId, const SubmittedTurn& turn,
                      const BoardJudge& judge) {
    const MatchPlayer* caller = stored.Player(callerId);
    if (!caller) return Refused("not_a_player", "you do not play in this match");
    if (stored.gameState != "accepted") return Refused("not_started", "the match has not started");
    if (stored.IsFinished()) return Refused("finished", "the match is over");
    // Stands before the turn test, so a player may forfeit while the opponent is to move, and also
    // after tiles were revealed.
    if (turn.lastMove == LastMove::Forfeit) {
        CheckResult forfeit;
        forfeit.turn.lastMove = turn.lastMove;
        return forfeit;
    }
    if (stored.nextPlayer != callerId) return Refused("not_your_turn", "it is not your turn");

    const Before before = StoredLists(stored, *caller);
    // The submitted old board must equal the stored current board, which shows that the client
    // worked from the latest position.
    if (SortedByPlace(turn.oldBoard) != SortedByPlace(before.board))
        return Refused("out_of_date", "the match has changed since it was loaded; load it again");

    const bool lay = turn.lastMove == LastMove::TilesLaid;
    // Otherwise a player could look at the coming tiles and then decide to lay after all.
    if (lay && stored.revealed > 0)
        return Refused("wrong_draw",
                       "tiles were revealed for a pass or an exchange: only that pass or exchange, or a forfeit, "
                       "may follow");
    // Forfeits have returned above, so only a pass or an exchange gets here, and both need
    // revealed tiles to compare with.
    if (!lay && stored.revealed == 0)
        return Refused("wrong_draw", "ask for the draw first (\"update/revealTiles\")");

    KnownTiles known;
    known.reserve(before.board.size() + before.rack.size() + before.revealed.size());
    for (const auto* list : {&before.board, &before.rack, &before.revealed})
        for (const auto& tile : *list) known.emplace(tile.id, tile);
    // Must come before the two checks below: they derive laid and drawn tiles from ids alone and
    // rely on each id being known, unique and of the right face.
    if (auto error = CheckConserved(turn, known)) return {error, {}};

    CheckResult result = lay ? CheckLay(turn, before, judge) : CheckDraw(turn, before, *caller, judge);
    if (result.error) return result;
    // The client's status has to agree with the result worked out here: closed only when a lay
    // empties the rack, open otherwise.
    const std::string expectedStatus = result.turn.ends ? core::Status::Closed : core::Status::Open;
    if (turn.status != expectedStatus) return Refused("illegal_move", "status must be \"" + expectedStatus + "\"");
    return result;
}

TurnResult ApplyTurn(const Match& stored, const std::string& callerId, const CheckedTurn& turn,
                     const std::string& nowStamp) {
    TurnResult result;
    result.match = stored;
    Match& next = result.match;
    next.version = stored.version + 1;
    next.nextTurn = nowStamp;
    next.oldBoard = stored.board;
    // This branch leaves board, racks and bag as stored; the old board becomes equal to the
    // current one and no tile is marked as new.
    if (turn.lastMove == LastMove::Forfeit) {
        next.newTiles.clear();
        result.outcome = EndByForfeit(next, callerId);
        return result;
    }
    MatchPlayer& me = *next.Player(callerId);
    next.board = turn.board;
    me.rack = turn.rack;
    // A checked lay carries swaps as 0, so copying it would wipe the player's running count.
    me.swaps = turn.lastMove == LastMove::TilesLaid ? me.swaps : turn.swaps;
    next.newTiles = turn.laid;
    // The cap keeps the erase below within the bag if it holds fewer tiles than were drawn.
    const auto drawn = static_cast<std::ptrdiff_t>(std::min<std::size_t>(turn.drawn, next.bag.size()));
    // Drawn tiles leave the front before returned ones join the end, so a tile just given back
    // cannot be taken as drawn. Example: from a bag of 10, an exchange of 3 removes 4 and adds 3,
    // leaving 9.
    next.bag.erase(next.bag.begin(), next.bag.begin() + drawn);
    next.bag.insert(next.bag.end(), turn.givenBack.begin(), turn.givenBack.end());
    result.bagRefilled = !turn.givenBack.empty();
    // Clears the draw in progress, so the next player has to ask for tiles before passing or
    // exchanging.
    next.revealed = 0;
    next.lastMove = turn.lastMove;
    next.nextPlayer = stored.Opponent(callerId)->id;
    // Runs last, so the ending is worked out on the complete new position.
    if (turn.ends) result.outcome = EndByEmptyRack(next, callerId);
    return result;
}

TurnResult TurnVerifier::Verify(const Match& stored, const std::string& callerId,
                                const nlohmann::ordered_json& submitted, const std::string& nowStamp) const {
    core::Game game;
    // Only a record format error becomes a "malformed" result; other exceptions go on to the
    // caller.
    try {
        core::FromJson(submitted, game);
    } catch (const core::RecordFormatError& error) {
        return {Error("malformed", std::string("the game data is not a game record: ") + error.what()), {}, {}, false};
    }
    return Verify(stored, callerId, game, nowStamp);
}

TurnResult TurnVerifier::Verify(const Match& stored, const std::string& callerId, const core::Game& submitted,
                                const std::string& nowStamp) const {
    ReadResult read = ReadTurn(submitted);
    if (read.error) return {read.error, {}, {}, false};
    CheckResult checked = CheckTurn(stored, callerId, read.turn, judge_);
    if (checked.error) return {checked.error, {}, {}, false};
    return ApplyTurn(stored, callerId, checked.turn, nowStamp);
}

}  // namespace server::match
