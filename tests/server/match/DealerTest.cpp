#include "server/match/Dealer.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "server/match/MatchTile.h"

namespace server::match {
namespace {

TEST(Dealer, FullSetHoldsEveryNumberTwicePerColourAndTwoJokers) {
    std::map<std::pair<int, int>, int> faces;
    std::set<int> ids;
    for (const auto& text : FullTileSet()) {
        auto tile = ParseBagTile(text);
        ASSERT_TRUE(tile) << text;
        ++faces[{tile->colour, tile->number}];
        ids.insert(tile->id);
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
        std::mt19937_64 random(seed);
        Deal(m, random, "20260101000000");
        ASSERT_EQ(m.players[0].rack.size(), 14u);
        ASSERT_EQ(m.players[1].rack.size(), 14u);
        ASSERT_EQ(m.bag.size(), 106u - 28u);
        std::set<int> ids;
        for (const auto& player : m.players)
            for (size_t place = 0; place < player.rack.size(); ++place) {
                auto tile = ParsePlacedTile(player.rack[place], kRackPlaces);
                ASSERT_TRUE(tile);
                EXPECT_EQ(tile->place, static_cast<int>(place));
                ids.insert(tile->id);
            }
        for (const auto& text : m.bag) ids.insert(ParseBagTile(text)->id);
        EXPECT_EQ(ids.size(), 106u);
        EXPECT_EQ(m.saveId, 107);
        EXPECT_EQ(m.lastMove, "0");
        EXPECT_EQ(m.gameState, "accepted");
        EXPECT_EQ(m.nextTurn, "20260101000000");
        starters.insert(m.nextPlayer);
    }
    EXPECT_EQ(starters, (std::set<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace server::match
