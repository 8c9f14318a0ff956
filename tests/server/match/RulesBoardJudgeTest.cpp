/*
 * Puts whole boards before the rules-backed judge and compares its verdict with the expected one.
 * Tile texts read place, colour, number and id; colour 4 with number 0 is a joker. Places 0, 15
 * and 30 form a column, so a row is 15 places wide.
 */
#include "server/match/RulesBoardJudge.h"

#include <gtest/gtest.h>

namespace server::match {
namespace {

std::vector<core::PlacedTile> Board(const std::vector<std::string>& texts) {
    return core::ParsePlacedTiles(texts, core::PlaceKind::Board);
}

TEST(RulesBoardJudge, JudgesTheBoardAsLaidIncludingJokers) {
    const BoardJudge judge = RulesBoardJudge();
    struct Case {
        const char* name;
        std::vector<std::string> board;
        bool legal;
    };
    const Case cases[] = {
        {"empty board", {}, true},
        {"run", {"0,0,5,1", "1,0,6,2", "2,0,7,3"}, true},
        {"run with a joker inside", {"0,0,5,1", "1,4,0,2", "2,0,7,3"}, true},
        {"set with a joker inside", {"30,0,5,1", "31,4,0,2", "32,1,5,3"}, true},
        {"column run", {"0,2,1,1", "15,2,2,2", "30,2,3,3"}, true},
        {"two tiles", {"0,0,5,1", "1,0,6,2"}, false},
        {"mixed colours", {"0,0,5,1", "1,1,6,2", "2,0,7,3"}, false},
        {"lone tile", {"112,3,9,1"}, false},
        {"five-tile set", {"30,0,5,1", "31,1,5,2", "32,2,5,3", "33,3,5,4", "34,4,0,5"}, false},
    };
    // EXPECT keeps going after a wrong verdict, and the name tells which board it was.
    for (const auto& c : cases) EXPECT_EQ(judge(Board(c.board)), c.legal) << c.name;
}

}  // namespace
}  // namespace server::match
