// A player's view written straight to text against the document tree's dump, as the replies
// write it: the same bytes, member order included, for both seats of several matches.
#include "server/match/GameText.h"

#include <gtest/gtest.h>

#include <functional>

#include "MatchFixture.h"
#include "server/match/BagRandom.h"
#include "server/match/Dealer.h"
#include "server/match/MatchEnding.h"
#include "server/match/MatchView.h"

namespace server::match {
namespace {

std::string TreeText(const core::Game& game) {
    return core::ToJson(game).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string FastText(const core::Game& game) {
    std::string out = "prefix:";
    AppendGameText(game, out);
    EXPECT_EQ(out.rfind("prefix:", 0), 0u);  // appended, not replaced
    return out.substr(7);
}

struct MatchCase {
    const char* name;
    std::function<Match()> make;
};

const MatchCase kMatches[] = {
    {"a fresh deal", [] {
         Match m;
         m.id = "dealt";
         m.owner = "alice";
         m.gameState = "accepted";
         m.players[0].id = "alice";
         m.players[1].id = "bob";
         BitSource random(SeededRandomBits(7));
         Deal(m, random, "20261224080000");
         return m;
     }},
    {"mid-game with a draw revealed", [] {
         Match m = testing::SmallMatch();
         m.revealed = 2;
         return m;
     }},
    {"finished by a forfeit, one seat hidden", [] {
         Match m = testing::SmallMatch();
         EndByForfeit(m, "bob");
         m.players[0].hidden = true;
         m.deletedBy = "alice";
         return m;
     }},
    {"names that need escaping", [] {
         Match m = testing::SmallMatch();
         m.players[0].name = "Quote \" backslash \\ slash /";
         m.players[1].name = "Tab\tline\ncr\rbell\x07 unit\x1f del\x7f";
         m.players[1].pushIds = {"a", "", "\x01"};
         return m;
     }},
    {"names beyond ASCII", [] {
         Match m = testing::SmallMatch();
         m.players[0].name = "Åse Øster 🎲";
         m.players[1].name = "Ζωή 名前";
         m.players[1].country = "GR";
         return m;
     }},
    {"a name that is not UTF-8 (written with replacements, as the tree does)", [] {
         Match m = testing::SmallMatch();
         m.players[1].name = "bad \xff\xfe and cut \xe2\x82";
         return m;
     }},
    {"empty lists", [] {
         Match m = testing::SmallMatch();
         m.bag.clear();
         m.board.clear();
         m.newTiles.clear();
         m.players[0].rack.clear();
         return m;
     }},
};

TEST(GameText, WritesTheTreesBytesForEverySeat) {
    for (const auto& c : kMatches) {
        const Match m = c.make();
        for (const auto& seat : m.players) {
            SCOPED_TRACE(std::string(c.name) + ", seen by " + seat.id);
            const core::Game game = GameFor(m, seat.id);
            EXPECT_EQ(FastText(game), TreeText(game));
        }
    }
}

TEST(GameText, WritesNullsAndDefaultsAsTheTreeDoes) {
    core::Game empty;  // every text and list null
    EXPECT_EQ(FastText(empty), TreeText(empty));
    core::Game some;
    some.challengeId = "";
    some.oppToken = std::vector<std::string>{};
    some.deleted = true;
    some.saveId = -3;
    some.bagCount = 2147483647;
    EXPECT_EQ(FastText(some), TreeText(some));
}

TEST(GameText, AFallbackLeavesTheNextTextClean) {
    Match bad = testing::SmallMatch();
    bad.players[1].name = "\xc0";
    const Match good = testing::SmallMatch();
    (void)FastText(GameFor(bad, "alice"));
    EXPECT_EQ(FastText(GameFor(good, "alice")), TreeText(GameFor(good, "alice")));
}

}  // namespace
}  // namespace server::match
