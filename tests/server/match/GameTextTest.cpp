// A player's view written straight to text against the document tree's dump, as the replies
// write it: the same bytes, member order included, for both seats of several matches.
#include "server/match/GameText.h"

#include <gtest/gtest.h>

#include <functional>

#include "MatchFixture.h"
#include "core/Tiles.h"
#include "server/match/MatchView.h"

namespace server::match {
namespace {

std::string TreeText(const core::Game& game) {
    return core::ToJson(game).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Appended after what the reply holds already, never in its place.
std::string FastText(const Match& m, const std::string& viewer, const SeatShown& seat) {
    std::string out = "prefix:";
    AppendGameText(m, viewer, seat, out);
    EXPECT_EQ(out.rfind("prefix:", 0), 0u);
    return out.substr(7);
}

SeatShown SeatOf(const MatchPlayer& p) { return {p.name, p.pushIds, p.country, p.language}; }

// A name that is not UTF-8 is written with replacements, as the tree writes it; the stored
// text never holds one, so it is a case of the view's alone.
Match NotUtf8() {
    Match m = testing::SmallMatch();
    m.players[1].name = "bad \xff\xfe and cut \xe2\x82";
    return m;
}

TEST(GameText, WritesTheTreesBytesForEverySeat) {
    std::vector<testing::SampleMatch> cases = testing::SampleMatches();
    cases.push_back({"a name that is not UTF-8", NotUtf8()});
    for (const auto& [name, m] : cases) {
        for (const auto& seat : m.players) {
            SCOPED_TRACE(std::string(name) + ", seen by " + seat.id);
            EXPECT_EQ(FastText(m, seat.id, SeatOf(*m.Opponent(seat.id))), TreeText(GameFor(m, seat.id)));
        }
    }
}

// The opponent's current record stands in for the match's copy of the seat, as the service
// refreshes it before answering.
TEST(GameText, ShowsTheOpponentsSeatAsGiven) {
    const Match m = testing::SmallMatch();
    const std::vector<std::string> pushIds = {"new-device", "second"};
    const std::string name = "Robert \"Bob\"", country = "DK", language = "de";
    Match refreshed = m;
    refreshed.players[1].name = name;
    refreshed.players[1].pushIds = pushIds;
    refreshed.players[1].country = country;
    refreshed.players[1].language = language;
    refreshed.players[1].picture = "ignored by the view";
    EXPECT_EQ(FastText(m, "alice", {name, pushIds, country, language}), TreeText(GameFor(refreshed, "alice")));
    const std::string bad = "bad \xff";
    refreshed.players[1].name = bad;
    EXPECT_EQ(FastText(m, "alice", {bad, pushIds, country, language}), TreeText(GameFor(refreshed, "alice")));
}

TEST(GameText, AFallbackLeavesTheNextTextClean) {
    Match bad = testing::SmallMatch();
    bad.players[1].name = "\xc0";
    const Match good = testing::SmallMatch();
    (void)FastText(bad, "alice", SeatOf(bad.players[1]));
    EXPECT_EQ(FastText(good, "alice", SeatOf(good.players[1])), TreeText(GameFor(good, "alice")));
}

TEST(GameText, WritesEveryJokerWithTheJokersColour) {
    Match m = testing::SmallMatch();
    m.board.push_back({19, 2, 0, 40});  // a joker kept with another colour
    m.players[0].rack.push_back({5, 0, 0, 41});
    m.bag.insert(m.bag.begin(), core::Tile{1, 0, 42});
    m.revealed = 1;
    EXPECT_EQ(FastText(m, "alice", SeatOf(m.players[1])), TreeText(GameFor(m, "alice")));
}

TEST(GameText, RefusesAnUnwritableTileAsTheViewDoes) {
    const std::pair<const char*, std::function<void(Match&)>> kDamaged[] = {
        {"a board place past the board", [](Match& m) { m.board[0].place = 300; }},
        {"a negative place", [](Match& m) { m.newTiles[0].place = -1; }},
        {"a number past 13", [](Match& m) { m.players[0].rack[0].number = 14; }},
        {"a colour past 4", [](Match& m) { m.oldBoard.push_back({20, 5, 1, 50}); }},
        {"the joker's colour on a number", [](Match& m) { m.board[1].colour = 4; }},
        {"a negative id", [](Match& m) { m.board[2].id = -2; }},
        {"a revealed bag tile with a bad number", [](Match& m) {
             m.bag[0].number = -1;
             m.revealed = 1;
         }},
    };
    for (const auto& [name, damage] : kDamaged) {
        SCOPED_TRACE(name);
        Match m = testing::SmallMatch();
        damage(m);
        EXPECT_THROW(GameFor(m, "alice"), core::TileFormatError);
        std::string out;
        EXPECT_THROW(AppendGameText(m, "alice", SeatOf(m.players[1]), out), core::TileFormatError);
    }
}

}  // namespace
}  // namespace server::match
