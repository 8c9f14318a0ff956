/*
 * Builds a fixed list of named matches in varied states, from an open invitation to a forfeit,
 * with awkward texts and empty lists among them. Make pairs each name with a function, runs the
 * functions in order and collects the results; SampleMatches does this once and hands out the same
 * const list afterwards.
 */
#include <functional>

#include "MatchFixture.h"
#include "server/match/BagRandom.h"
#include "server/match/Dealer.h"
#include "server/match/MatchEnding.h"

namespace server::match::testing {

namespace {

// Seats and state are filled in before Deal runs. The time is a fixed text and the random bits
// come from the seed, so no clock is involved.
Match Dealt(std::uint64_t seed) {
    Match m;
    m.id = "dealt";
    m.owner = "alice";
    m.gameState = "accepted";
    m.players[0].id = "alice";
    m.players[1].id = "bob";
    BitSource random(SeededRandomBits(seed));
    Deal(m, random, "20261224080000");
    return m;
}

std::vector<SampleMatch> Make() {
    std::vector<std::pair<const char*, std::function<Match()>>> makers = {
        {"an invitation", [] {
             // Deal is not called here, so the tile lists stay as a new Match has them.
             Match m;
             m.id = "inv";
             m.owner = "alice";
             m.gameState = "invite";
             m.nextPlayer = "bob";
             m.players[0].id = "alice";
             m.players[1].id = "bob";
             return m;
         }},
        {"a fresh deal", [] { return Dealt(1); }},
        {"another deal, a league match", [] {
             Match m = Dealt(2);
             m.kind = "league";
             m.league = 3;
             return m;
         }},
        {"mid-game with a joker on the rack and a draw revealed", [] {
             Match m = SmallMatch();
             m.revealed = 2;
             return m;
         }},
        {"finished by a forfeit, one seat hidden", [] {
             Match m = SmallMatch();
             EndByForfeit(m, "bob");
             // Set after the forfeit, so these two values replace whatever ending the match left
             // there.
             m.players[0].hidden = true;
             m.deletedBy = "alice";
             return m;
         }},
        {"names that need escaping", [] {
             Match m = SmallMatch();
             m.players[0].name = "Quote \" and backslash \\ and slash /";
             // The space after \x07 and \x1f also ends the escape: without it the d of "del" would
             // be read as another hex digit.
             m.players[1].name = "Tab\tnew line\ncarriage\rbell\x07 unit\x1f del\x7f";
             m.players[0].picture = "https://example.org/p?a=1&b=<2>";
             m.players[1].pushIds = {"a", "", "\x01"};
             return m;
         }},
        {"names beyond ASCII", [] {
             Match m = SmallMatch();
             m.players[0].name = "Åse Øster 🎲";
             m.players[1].name = "Ζωή 名前";
             m.players[1].country = "GR";
             m.players[1].pushIds = {"a", "", "ü"};
             return m;
         }},
        {"empty lists everywhere", [] {
             Match m = SmallMatch();
             m.bag.clear();
             m.board.clear();
             m.newTiles.clear();
             m.players[0].rack.clear();
             m.players[1].pushIds.clear();
             return m;
         }},
    };
    std::vector<SampleMatch> out;
    for (auto& [name, make] : makers) out.push_back({name, make()});
    return out;
}

}  // namespace

const std::vector<SampleMatch>& SampleMatches() {
    // Built on the first call, not at program start, and shared by reference from then on.
    static const std::vector<SampleMatch> samples = Make();
    return samples;
}

}  // namespace server::match::testing
