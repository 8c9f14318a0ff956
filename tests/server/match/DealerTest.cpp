#include "server/match/Dealer.h"

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "core/Tiles.h"

namespace server::match {
namespace {

TEST(Dealer, FullSetHoldsEveryNumberTwicePerColourAndTwoJokers) {
    std::map<std::pair<int, int>, int> faces;
    std::set<int> ids;
    for (const auto& tile : FullTileSet()) {
        ASSERT_EQ(core::TryParseNamedBagTile(core::FormatBagTile(tile)), tile) << "a tile the service can read back";
        ++faces[{tile.colour, tile.number}];
        ids.insert(tile.id);
    }
    EXPECT_EQ(ids.size(), 106u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 106);
    for (int colour = 0; colour < 4; ++colour)
        for (int number = 1; number <= 13; ++number) EXPECT_EQ((faces[{colour, number}]), 2);
    EXPECT_EQ((faces[{4, 0}]), 2);
}

TEST(Dealer, DealsFourteenEachFromOneShuffledSetAndPicksAPlayerToStart) {
    std::set<std::string> starters;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Match m;
        m.players[0].id = "a";
        m.players[1].id = "b";
        BitSource random(SeededRandomBits(seed));
        Deal(m, random, "20260101000000");
        ASSERT_EQ(m.players[0].rack.size(), 14u);
        ASSERT_EQ(m.players[1].rack.size(), 14u);
        ASSERT_EQ(m.bag.size(), 106u - 28u);
        std::set<int> ids;
        for (const auto& player : m.players)
            for (size_t place = 0; place < player.rack.size(); ++place) {
                EXPECT_EQ(player.rack[place].place, static_cast<int>(place));
                ids.insert(player.rack[place].id);
            }
        for (const auto& tile : m.bag) ids.insert(tile.id);
        EXPECT_EQ(ids.size(), 106u);
        EXPECT_EQ(m.saveId, 107);
        EXPECT_EQ(m.lastMove, "0");
        EXPECT_EQ(m.gameState, "accepted");
        EXPECT_EQ(m.revealed, 0);
        EXPECT_EQ(m.nextTurn, "20260101000000");
        starters.insert(m.nextPlayer);
    }
    EXPECT_EQ(starters, (std::set<std::string>{"a", "b"}));
}

// Which tile a draw reveals: over many seeded deals every tile must be about equally likely on
// each of the first 14 places of the bag (all that one draw can show). A chi-square test per
// place at a fixed seed, so the verdict never changes from run to run.
TEST(Dealer, TheBagsOrderIsUniform) {
    constexpr int kDeals = 10600;  // 100 per tile and place on average
    constexpr int kPlaces = 14;
    std::vector<std::map<int, int>> seen(kPlaces);
    BitSource random(SeededRandomBits(20261224));
    for (int deal = 0; deal < kDeals; ++deal) {
        Match m;
        m.players[0].id = "a";
        m.players[1].id = "b";
        Deal(m, random, "20260101000000");
        for (int place = 0; place < kPlaces; ++place) ++seen[place][m.bag[place].id];
    }
    const double expected = static_cast<double>(kDeals) / 106;
    for (int place = 0; place < kPlaces; ++place) {
        SCOPED_TRACE(place);
        ASSERT_EQ(seen[place].size(), 106u);
        double chiSquare = 0;
        for (const auto& [id, count] : seen[place]) chiSquare += (count - expected) * (count - expected) / expected;
        // 105 degrees of freedom: the 99.9th percentile is about 158.
        EXPECT_LT(chiSquare, 158.0);
    }
}

TEST(Dealer, ShufflingTheBagReordersAllOfIt) {
    std::vector<core::Tile> bag = FullTileSet();
    const std::vector<core::Tile> dealt = bag;
    BitSource random(SeededRandomBits(5));
    ShuffleBag(bag, random);
    EXPECT_NE(bag, dealt);
    auto byId = [](const core::Tile& a, const core::Tile& b) { return a.id < b.id; };
    std::sort(bag.begin(), bag.end(), byId);
    EXPECT_EQ(bag, dealt);
}

}  // namespace
}  // namespace server::match
