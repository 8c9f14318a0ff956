/*
 * Pins down the comma-separated text form of tiles, in which a board or rack tile is
 * "place,colour,number,id" and a bag tile is the same without the place. Tables of texts go
 * through the parsers, and tiles go through the formatters and back, so both directions must agree
 * on ranges and on how jokers are written. Later tests build on those forms: moving tiles between
 * bag and rack, summing a rack, sorting statuses and turning places into rows and columns. The
 * last group hands out ids to new tiles from a running counter, where id 0 means not yet named.
 */
#include "core/Tiles.h"

#include <gtest/gtest.h>

#include <climits>

namespace core {
namespace {

// One accepted text. A tile counts as a joker by its number 0, whatever its colour, so `joker` is
// listed apart from the expected fields.
struct PlacedCase {
    const char* text;
    PlaceKind kind;
    PlacedTile expected;
    bool joker;
};

TEST(TileStrings, ReadsPlacedTiles) {
    const PlacedCase cases[] = {
        {"5,4,0", PlaceKind::Board, {5, 4, 0, 0}, true},             // missing id reads 0
        {"5,2,0,17", PlaceKind::Board, {5, 2, 0, 17}, true},         // yellow-faced joker
        {"37,4,0,9", PlaceKind::Board, {37, 4, 0, 9}, true},
        {"3,0,12,55", PlaceKind::Rack, {3, 0, 12, 55}, false},
        {"0,0,1,0", PlaceKind::Board, {0, 0, 1, 0}, false},
        {"224,3,13,2147483647", PlaceKind::Board, {224, 3, 13, INT_MAX}, false},
        {"19,1,7,1", PlaceKind::Rack, {19, 1, 7, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PlacedTile tile = ParsePlacedTile(c.text, c.kind);
        EXPECT_EQ(tile, c.expected);
        EXPECT_EQ(tile.IsJoker(), c.joker);
        // An empty optional never equals a tile, so this also fails if the Try form refuses what
        // the throwing form accepts.
        EXPECT_EQ(TryParsePlacedTile(c.text, c.kind), c.expected);
    }
}

// One refused text with the fault its message must mention. `kind` matters because place 20 is too
// high for a rack but fine on a board.
struct BadCase {
    const char* text;
    PlaceKind kind;
    const char* fault;  // a part of the message
};

TEST(TileStrings, RefusesMalformedPlacedTiles) {
    // The ranges met here are place 0 to 224 (19 on a rack), colour 0 to 4, number 0 to 13 and id
    // 0 to 2147483647. A trailing comma opens an empty fourth field, so "1,2,3," fails on its id.
    // "1;2;3" is one field without commas, yet the bad character is what gets reported, not the
    // field count; plain "1" passes that check and then lacks fields.
    const BadCase cases[] = {
        {"", PlaceKind::Board, "empty"},
        {"a,1,2,3", PlaceKind::Board, "place is not a decimal number"},
        {"1,b,2", PlaceKind::Board, "colour is not a decimal number"},
        {"1,2", PlaceKind::Board, "too few fields"},
        {"1", PlaceKind::Board, "too few fields"},
        {"1,2,3,4,5", PlaceKind::Board, "too many fields"},
        {"1,2,3,", PlaceKind::Board, "id is empty"},
        {",1,2,3", PlaceKind::Board, "place is empty"},
        {"1,,2,3", PlaceKind::Board, "colour is empty"},
        {"+1,2,3", PlaceKind::Board, "not a decimal number"},
        {"-1,2,3", PlaceKind::Board, "not a decimal number"},
        {"1,2,-3", PlaceKind::Board, "not a decimal number"},
        {"01,2,3", PlaceKind::Board, "leading zero"},
        {"1,2,3,007", PlaceKind::Board, "leading zero"},
        {"1, 2,3", PlaceKind::Board, "not a decimal number"},
        {" 1,2,3", PlaceKind::Board, "not a decimal number"},
        {"1,2,3 ", PlaceKind::Board, "not a decimal number"},
        {"225,0,1,1", PlaceKind::Board, "place is out of range"},
        {"20,0,1,1", PlaceKind::Rack, "place is out of range"},
        {"1,5,1,1", PlaceKind::Board, "colour is out of range"},
        {"1,0,14,1", PlaceKind::Board, "number is out of range"},
        {"1,0,1,2147483648", PlaceKind::Board, "id is out of range"},
        {"1,0,1,99999999999999999999999", PlaceKind::Board, "id is out of range"},
        {"1;2;3", PlaceKind::Board, "not a decimal number"},
        {"1.0,2,3", PlaceKind::Board, "not a decimal number"},
        {"1,4,7,3", PlaceKind::Board, "colour 4 is only for jokers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(TryParsePlacedTile(c.text, c.kind).has_value());
        try {
            ParsePlacedTile(c.text, c.kind);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted";
        } catch (const TileFormatError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
            // The message must quote the refused text in full, which holds for short texts like
            // these.
            EXPECT_NE(message.find(std::string("\"") + c.text + "\""), std::string::npos) << message;
        }
    }
}

TEST(TileStrings, BoardPlaceIsNotARackPlace) {
    EXPECT_TRUE(TryParsePlacedTile("100,0,1,1", PlaceKind::Board));
    EXPECT_FALSE(TryParsePlacedTile("100,0,1,1", PlaceKind::Rack));
}

TEST(TileStrings, ReadsAndRefusesBagTiles) {
    EXPECT_EQ(ParseBagTile("2,7,31"), (Tile{2, 7, 31}));
    EXPECT_EQ(ParseBagTile("4,0,88"), (Tile{4, 0, 88}));
    EXPECT_TRUE(ParseBagTile("1,0,3").IsJoker());
    // A bag tile needs its three fields, so "2,7" fails, whereas a placed tile may leave out its
    // id. "4,13,2" fails because colour 4 goes only with number 0.
    for (const char* bad : {"", "2,7", "2,7,31,4", "5,1,1", "1,14,1", "x,1,1", "1,1,01", "1,1,-1", "4,13,2"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TryParseBagTile(bad));
        EXPECT_THROW(ParseBagTile(bad), TileFormatError);
    }
}

TEST(TileStrings, LongTextIsShortenedInTheMessage) {
    const std::string text(1000, '7');
    try {
        ParsePlacedTile(text, PlaceKind::Board);
        FAIL();
    } catch (const TileFormatError& error) {
        // The thousand digits cannot fit in 200 characters, so the message has to cut the quoted
        // text.
        EXPECT_LT(std::string(error.what()).size(), 200u);
    }
}

TEST(TileStrings, WritesJokersAsColourFourNumberZero) {
    EXPECT_EQ(FormatPlacedTile({37, 4, 0, 9}), "37,4,0,9");
    // The joker's face colour 2 is lost in writing: the text always carries 4 for number 0.
    // Reading keeps the colour it finds, so only the writer normalises.
    EXPECT_EQ(FormatPlacedTile({5, 2, 0, 17}), "5,4,0,17");
    EXPECT_EQ(FormatPlacedTile({3, 0, 12, 55}), "3,0,12,55");
    EXPECT_EQ(FormatPlacedTile(8, Tile{1, 13, 0}), "8,1,13,0");
    EXPECT_EQ(FormatBagTile({2, 7, 31}), "2,7,31");
    EXPECT_EQ(FormatBagTile({3, 0, 6}), "4,0,6");
}

TEST(TileStrings, WrittenTilesReadBack) {
    // The joker here already has colour 4. One with colour 2 would come back as colour 4 and
    // compare unequal.
    for (const PlacedTile& tile : {PlacedTile{0, 0, 1, 1}, PlacedTile{224, 3, 13, 500}, PlacedTile{7, 4, 0, 0}}) {
        EXPECT_EQ(ParsePlacedTile(FormatPlacedTile(tile), PlaceKind::Board), tile);
    }
}

TEST(TileStrings, WritersRefuseWhatTheReadersRefuse) {
    // Two entries break only the place, the others the colour, number or id. {3, 4, 7, 1} has
    // fields in range but pairs the joker colour with a real number.
    const std::vector<PlacedTile> unwritable = {
        {225, 0, 1, 1}, {-1, 0, 1, 1}, {3, 0, 14, 1}, {3, 0, -2, 1}, {3, 5, 1, 1}, {3, -1, 1, 1}, {3, 4, 7, 1},
        {3, 0, 7, -1}};
    for (const PlacedTile& tile : unwritable) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>{tile.place, tile.colour, tile.number, tile.id}));
        EXPECT_THROW(FormatPlacedTile(tile), TileFormatError);
        // A bag tile has no place, so the entries with place 225 and -1 would turn into valid bag
        // tiles and are left out of this check.
        if (tile.place >= 0 && tile.place <= 224) {
            EXPECT_THROW(FormatBagTile(tile.AsTile()), TileFormatError);
        }
    }
}

// The named forms are stricter than the plain ones: "5,4,0" reads with id 0 in ParsePlacedTile but
// is refused here, and so is an explicit id 0.
TEST(TileStrings, NamedFormsNeedEveryFieldAndAnId) {
    EXPECT_EQ(TryParseNamedPlacedTile("5,4,0,9", PlaceKind::Board), (PlacedTile{5, 4, 0, 9}));
    EXPECT_FALSE(TryParseNamedPlacedTile("5,4,0", PlaceKind::Board));
    EXPECT_FALSE(TryParseNamedPlacedTile("5,1,3,0", PlaceKind::Rack));
    EXPECT_FALSE(TryParseNamedPlacedTile("20,1,3,4", PlaceKind::Rack));
    EXPECT_EQ(TryParseNamedBagTile("1,3,4"), (Tile{1, 3, 4}));
    EXPECT_FALSE(TryParseNamedBagTile("1,3,0"));
    EXPECT_FALSE(TryParseNamedBagTile("1,03,4"));
}

TEST(TileStrings, MovesTilesBetweenBagAndRack) {
    EXPECT_EQ(PlacedFromBag("2,7,31", 12), "12,2,7,31");
    EXPECT_EQ(PlacedFromBag("4,0,88", 0), "0,4,0,88");
    EXPECT_THROW(PlacedFromBag("2,7", 3), TileFormatError);
    // The target is a rack place, so 20 is one past the last.
    EXPECT_THROW(PlacedFromBag("2,7,31", 20), TileFormatError);
    EXPECT_THROW(PlacedFromBag("2,7,31", -1), TileFormatError);

    EXPECT_EQ(BagFromPlaced("12,2,7,31", PlaceKind::Rack), "2,7,31");
    // Dropping the place also rewrites the joker from colour 2 to 4, and in the next case a
    // missing id comes out as an explicit 0.
    EXPECT_EQ(BagFromPlaced("5,2,0,17", PlaceKind::Board), "4,0,17");
    EXPECT_EQ(BagFromPlaced("5,1,9", PlaceKind::Rack), "1,9,0");
    EXPECT_THROW(BagFromPlaced("30,1,9,1", PlaceKind::Rack), TileFormatError);
}

TEST(TileStrings, WholeLists) {
    const std::vector<std::string> rack = {"0,4,0,9", "4,1,3,10"};
    const auto tiles = ParsePlacedTiles(rack, PlaceKind::Rack);
    EXPECT_EQ(tiles, (std::vector<PlacedTile>{{0, 4, 0, 9}, {4, 1, 3, 10}}));
    EXPECT_EQ(FormatPlacedTiles(tiles), rack);
    const std::vector<std::string> bag = {"2,7,31", "1,0,4"};
    // Not an exact round trip: "1,0,4" is a joker with a face colour and returns as "4,0,4".
    EXPECT_EQ(FormatBagTiles(ParseBagTiles(bag)), (std::vector<std::string>{"2,7,31", "4,0,4"}));
    // One bad entry refuses the whole list, even after a good first one.
    EXPECT_THROW(ParsePlacedTiles(std::vector<std::string>{"0,1,1,1", "20,1,1,2"}, PlaceKind::Rack),
                 TileFormatError);
}

TEST(RackSum, CountsJokersFifteen) {
    const Tile jokerAndThree[] = {{4, 0, 1}, {1, 3, 2}};
    // 15 for the joker plus 3.
    EXPECT_EQ(RackSum(jokerAndThree), 18);
    EXPECT_EQ(RackSum(std::span<const Tile>{}), 0);
    const PlacedTile placed[] = {{0, 2, 0, 1}, {1, 0, 13, 2}, {11, 3, 1, 3}};
    // 15 + 13 + 1; places and ids play no part in the sum.
    EXPECT_EQ(RackSum(placed), 29);
    EXPECT_EQ(RackSumOfTileStrings({"0,4,0,9", "4,1,3,10"}), 18);
    EXPECT_EQ(RackSumOfTileStrings({}), 0);
    EXPECT_THROW(RackSumOfTileStrings({"0,4,0,9", "25,1,3,10"}), TileFormatError);
}

TEST(Status, FinishedStatuses) {
    for (const char* finished : {"closed", "forfeited", "retiredLost", "retiredWon", "ranOut"}) {
        EXPECT_TRUE(IsFinished(finished)) << finished;
    }
    // The match is exact, so another case or a trailing space counts as not finished.
    for (const char* running : {"open", "", "Closed", "invite", "closed "}) {
        EXPECT_FALSE(IsFinished(running)) << running;
    }
}

// The statuses shown as ended are the finished ones but the player's own "forfeited", in the
// order the game view lists them.
TEST(Status, EndedStatusesAreTheFinishedOnesButForfeited) {
    EXPECT_EQ(std::vector<std::string>(kEndedStatuses.begin(), kEndedStatuses.end()),
              (std::vector<std::string>{"closed", "retiredWon", "retiredLost", "ranOut"}));
    for (const char* status : {"closed", "forfeited", "retiredLost", "retiredWon", "ranOut", "open", "", "invite"}) {
        EXPECT_EQ(ShowsAsEnded(status), IsFinished(status) && std::string(status) != "forfeited") << status;
    }
}

TEST(Places, RowMajorGrids) {
    // The board is 15 wide, so 224 = 14 * 15 + 14 and 37 = 2 * 15 + 7. The rack is 10 wide, which
    // puts row 1, column 0 at place 10.
    EXPECT_EQ(RowOfBoardPlace(224), 14);
    EXPECT_EQ(ColumnOfBoardPlace(224), 14);
    EXPECT_EQ(RowOfBoardPlace(37), 2);
    EXPECT_EQ(ColumnOfBoardPlace(37), 7);
    EXPECT_EQ(BoardPlace(2, 7), 37);
    EXPECT_EQ(RackPlace(1, 0), 10);
    EXPECT_EQ(MaxPlace(PlaceKind::Board), 224);
    EXPECT_EQ(MaxPlace(PlaceKind::Rack), 19);
}

// Gives each test a fresh board and rack with empty cells, so a test sets just the tiles it needs.
class TileIds : public ::testing::Test {
protected:
    BoardCells board{};
    RackCells rack{};
};

TEST_F(TileIds, NewTilesTakeIdsInBoardPlaceOrder) {
    board[100] = Tile{0, 5, 0};
    board[20] = Tile{1, 6, 0};
    board[50] = Tile{2, 7, 12};
    rack[3] = Tile{3, 8, 13};
    // Place order decides, not the order of the assignments above: place 20 takes 40, place 100
    // takes 41, and 42 is returned as the next free id.
    EXPECT_EQ(AssignTileIds(board, rack, 40), 42);
    EXPECT_EQ(board[20]->id, 40);
    EXPECT_EQ(board[100]->id, 41);
    EXPECT_EQ(board[50]->id, 12);
    EXPECT_EQ(rack[3]->id, 13);
}

TEST_F(TileIds, RackComesAfterTheWholeBoard) {
    rack[0] = Tile{0, 1, 0};
    board[224] = Tile{0, 2, 0};
    rack[19] = Tile{4, 0, 0};
    // The board's last place still comes before the rack's first, giving 7, 8 and 9 with 10 left
    // as the next id.
    EXPECT_EQ(AssignTileIds(board, rack, 7), 10);
    EXPECT_EQ(board[224]->id, 7);
    EXPECT_EQ(rack[0]->id, 8);
    EXPECT_EQ(rack[19]->id, 9);
}

TEST_F(TileIds, NothingToNameLeavesSaveId) {
    board[0] = Tile{0, 1, 5};
    EXPECT_EQ(AssignTileIds(board, rack, 40), 40);
}

TEST_F(TileIds, RefusesOverflowWithoutChangingTiles) {
    board[0] = Tile{0, 1, 0};
    board[1] = Tile{0, 2, 0};
    // Two new tiles would need INT_MAX and one more. The ids must be known to fit before the first
    // cell is written, or board[0] would keep a half-finished change.
    EXPECT_THROW(AssignTileIds(board, rack, INT_MAX), std::invalid_argument);
    EXPECT_EQ(board[0]->id, 0);
    EXPECT_EQ(board[1]->id, 0);
    EXPECT_THROW(AssignTileIds(board, rack, -1), std::invalid_argument);
    // The highest start that fits two tiles: they take INT_MAX - 2 and INT_MAX - 1, and the
    // returned next id is INT_MAX itself.
    EXPECT_EQ(AssignTileIds(board, rack, INT_MAX - 2), INT_MAX);
}

}  // namespace
}  // namespace core
