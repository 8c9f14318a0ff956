#include "server/match/GameText.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "core/Tiles.h"
#include "server/match/JsonWriter.h"
#include "server/match/MatchView.h"

namespace server::match {
namespace {

// Printable ASCII other than the quote and the backslash: written as it stands, as dump()
// writes it. Nearly every text of a view is one (tile strings, ids, stamps, codes).
bool Plain(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
    return true;
}

// Compact JSON of one object appended straight to the reply; texts that need escaping or a
// UTF-8 check go through the JsonWriter, whose escapes are dump()'s (and which refuses a text
// that is not UTF-8 with nlohmann's type_error).
class ObjectText {
public:
    ObjectText(std::string& out, JsonWriter& writer) : out_(out), writer_(writer) { out_ += '{'; }
    void End() { out_ += '}'; }

    void Key(const char* name) {  // the records' member names are plain
        if (!first_) out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
    }
    void Null() { out_ += "null"; }
    void Bool(bool value) { out_ += value ? "true" : "false"; }
    void Int(int value) {
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.append(digits, end);
    }
    void String(std::string_view text) {
        if (Plain(text)) {
            out_ += '"';
            out_ += text;
            out_ += '"';
            return;
        }
        writer_.String(text);
        writer_.AppendTo(out_);
    }
    // A number as the records carry it: a decimal text.
    void NumberText(int value) {
        out_ += '"';
        Int(value);
        out_ += '"';
    }
    template <class Items, class Write>
    void List(const Items& items, Write&& write) {
        out_ += '[';
        bool first = true;
        for (const auto& item : items) {
            if (!first) out_ += ',';
            first = false;
            write(item);
        }
        out_ += ']';
    }
    void Strings(const std::vector<std::string>& texts) {
        List(texts, [this](const std::string& text) { String(text); });
    }
    // Tile texts are plain by their making: digits and commas. A tile the writers would refuse
    // (or any doubt) goes to core's writer, which gives the text or the refusal.
    void Tiles(const std::vector<core::PlacedTile>& tiles) {
        List(tiles, [this](const core::PlacedTile& tile) {
            if (tile.place < 0 || tile.place > kMaxBoardPlace || !Writable(tile.AsTile())) {
                out_ += '"';
                out_ += core::FormatPlacedTile(tile);
                out_ += '"';
                return;
            }
            Quoted(tile.AsTile(), tile.place);
        });
    }
    void BagTiles(const std::vector<core::Tile>& tiles) {
        List(tiles, [this](const core::Tile& tile) {
            if (Writable(tile)) return Quoted(tile, -1);
            out_ += '"';
            out_ += core::FormatBagTile(tile);
            out_ += '"';
        });
    }

private:
    static constexpr int kMaxBoardPlace = 224;
    // What core's tile writers accept: a number of 0..13, a colour of 0..4 (4 for jokers only),
    // an id not below 0.
    static bool Writable(const core::Tile& tile) {
        return tile.number >= 0 && tile.number <= core::kMaxNumber && tile.colour >= 0 &&
               tile.colour <= core::kMaxColour && !(tile.colour == core::kJokerColour && !tile.IsJoker()) &&
               tile.id >= 0;
    }
    // "place,colour,number,id" (no place when it is -1), in one append; every joker is written
    // with the joker's colour.
    void Quoted(const core::Tile& tile, int place) {
        char text[64];
        char* at = text;
        char* const end = text + sizeof text;
        *at++ = '"';
        if (place >= 0) {
            at = std::to_chars(at, end, place).ptr;
            *at++ = ',';
        }
        at = std::to_chars(at, end, tile.IsJoker() ? core::kJokerColour : tile.colour).ptr;
        *at++ = ',';
        at = std::to_chars(at, end, tile.number).ptr;
        *at++ = ',';
        at = std::to_chars(at, end, tile.id).ptr;
        *at++ = '"';
        out_.append(text, at);
    }

    std::string& out_;
    JsonWriter& writer_;
    bool first_ = true;
};

// One writer per thread for the texts that need escaping: its buffer is kept.
JsonWriter& EscapeWriter() {
    thread_local JsonWriter writer;
    return writer;
}

std::string TreeText(const core::Game& game) {
    return core::ToJson(game).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// GameFor's members, in the record's order (core/Game.cpp).
void WriteView(ObjectText& o, const Match& match, const std::string& viewerId, const SeatShown& seat) {
    const MatchPlayer& me = *match.Player(viewerId);
    const MatchPlayer& opp = *match.Opponent(viewerId);
    static const std::vector<std::string> kNothing;
    o.Key("challengeId"), o.String(match.id);
    o.Key("status"), o.String(me.status);
    o.Key("whosTurn"), o.String(match.nextPlayer);
    o.Key("nextTurn"), o.String(match.nextTurn);
    o.Key("oppId"), o.String(opp.id);
    o.Key("oppName"), o.String(seat.name);
    o.Key("oppToken"), o.Strings(seat.pushIds);
    o.Key("oppCountry"), o.String(seat.country);
    o.Key("oppLanguage"), o.String(seat.language);
    o.Key("lastMove"), o.String(match.lastMove);
    o.Key("deletedBy"), o.String(match.deletedBy);
    o.Key("deleted"), o.Bool(me.hidden);
    o.Key("swaps"), o.NumberText(me.swaps);
    o.Key("playerTileSum"), o.NumberText(core::RackSum(me.rack));
    o.Key("oppTileSum"), o.NumberText(core::RackSum(opp.rack));
    o.Key("friendsId"), o.String(match.friendsId);
    o.Key("saveId"), o.Int(match.saveId);
    o.Key("gameState"), o.String(match.gameState);
    o.Key("oppWarning"), o.Int(0);
    // The bag is never shown; only the player to move sees the tiles revealed for the draw.
    o.Key("bagTiles");
    if (match.IsFinished() || viewerId != match.nextPlayer)
        o.Strings(kNothing);
    else
        o.BagTiles(match.RevealedTiles());
    o.Key("bagCount"), o.Int(static_cast<int>(match.bag.size()));
    o.Key("playerTiles"), o.Tiles(me.rack);
    o.Key("oppTiles"), o.Strings(kNothing);
    o.Key("boardTiles"), o.Tiles(match.board);
    o.Key("oldBoardTiles"), o.Tiles(match.oldBoard);
    o.Key("newTiles"), o.Tiles(match.newTiles);
    o.Key("message"), o.Bool(false);
    o.Key("owner"), o.String(match.owner);
    o.Key("scheduledScripts"), o.Strings(kNothing);
}

}  // namespace

void AppendGameText(const Match& match, const std::string& viewerId, const SeatShown& opponent, std::string& out) {
    const std::size_t start = out.size();
    try {
        ObjectText object(out, EscapeWriter());
        WriteView(object, match, viewerId, opponent);
        object.End();
    } catch (const nlohmann::json::type_error&) {
        EscapeWriter().Clear();
        out.resize(start);
        Match shown = match;
        MatchPlayer& opp = *shown.Opponent(viewerId);
        opp.name = opponent.name;
        opp.pushIds = opponent.pushIds;
        opp.country = opponent.country;
        opp.language = opponent.language;
        out += TreeText(GameFor(shown, viewerId));
    }
}

}  // namespace server::match
