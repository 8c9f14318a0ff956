#include "client/backend/ScriptRefusal.h"

#include <gtest/gtest.h>

namespace {

// The failures as the service sends them (status, reason code, the message's code) and as the
// client reports a call that got no answer.
TEST(ScriptRefusalTest, EachRefusalOfAMatchCallHasItsText) {
    const struct {
        ScriptFailure failure;
        const char* key;
    } cases[] = {
        {{"update/takeTurn", 409, 45004, "not_your_turn: it is not your turn"}, "refused_not_your_turn"},
        {{"update/takeTurn", 409, 45005, "ran_out: the time for this move has run out; the match is over"}, "refused_ran_out"},
        {{"update/takeTurn", 409, 45005, "finished: the match is over"}, "refused_finished"},
        {{"update/revealTiles", 409, 45005, "not_started: the match has not started"}, "refused_finished"},
        {{"update/takeTurn", 409, 45006, "out_of_date: the match changed"}, "refused_conflict"},
        {{"update/takeTurn", 409, 40904, "conflict: a simultaneous change won"}, "refused_conflict"},
        {{"update/takeTurn", 422, 45007, "illegal_board: a line is neither a run nor a set"}, "refused_illegal_board"},
        {{"update/takeTurn", 422, 45007, "tile_conjured: a tile that was not on the rack"}, "refused_illegal_board"},
        {{"update/revealTiles", 422, 45007, "wrong_draw: the rack has no room for a tile"}, "refused_wrong_draw"},
        {{"update/takeTurn", 403, 45003, "not_a_player: the caller does not play in the match"}, "refused_other"},
        {{"update/takeTurn", 900, 90001, "no connection"}, ""},
        {{"update/takeTurn", 900, 90002, "time-out"}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RefusalKey(c.failure), c.key) << c.failure.message;
}

}  // namespace
