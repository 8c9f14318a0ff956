/*
 * Checks the comma-separated tile texts, place,colour,number,id for placed tiles and
 * colour,number,id for bag tiles, whose parsers return an empty result for bad input.
 */
#include "server/match/MatchTile.h"

#include <gtest/gtest.h>

namespace server::match {
namespace {

TEST(MatchTile, ReadsPlacedAndBagTextsAndWritesJokersAsColourFour) {
    auto joker = ParsePlacedTile("37,2,0,9", kBoardPlaces);
    ASSERT_TRUE(joker);
    EXPECT_TRUE(joker->IsJoker());
    EXPECT_EQ(FormatPlacedTile(*joker), "37,4,0,9");
    auto red = ParseBagTile("0,12,55");
    ASSERT_TRUE(red);
    EXPECT_EQ(FormatPlacedTile({3, red->colour, red->number, red->id}), "3,0,12,55");
}

TEST(MatchTile, RefusesEverythingThatIsNotAPlainTileText) {
    // Colour 4 goes only with number 0, so "1,4,3,1" fails, as do an id of 0, leading zeros and
    // spaces.
    for (const char* text : {"", "1,2,3", "1,2,3,4,5", "1, 2,3,4", "-1,0,1,1", "01,0,1,1", "1,0,14,1", "1,5,3,1",
                             "1,4,3,1", "1,0,1,0", "225,0,1,1", "1,0,1,1,", "a,0,1,1", "99999999,0,1,1"})
        EXPECT_FALSE(ParsePlacedTile(text, kBoardPlaces)) << text;
    EXPECT_FALSE(ParsePlacedTile("20,0,1,1", kRackPlaces));
    EXPECT_FALSE(ParseBagTile("0,1,1,1"));
    EXPECT_FALSE(ParsePlacedList({"1,0,1,1", "1,0,2,2"}, kBoardPlaces)) << "one place twice";
}

TEST(MatchTile, RackSumCountsJokersFifteen) {
    // The joker counts 15 and the other tile its number, 3, giving 18.
    EXPECT_EQ(RackSum({"0,4,0,1", "1,0,3,2"}), 18);
    EXPECT_EQ(RackSum({}), 0);
}

}  // namespace
}  // namespace server::match
