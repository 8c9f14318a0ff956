// The JSON libraries side by side on the service's hottest JSON: the stored match (about 2.5 KB,
// read by every call on a match and written by every change to one). nlohmann builds a document
// tree and converts it; the fast path writes with RapidJSON's writer (JsonWriter) and reads with
// simdjson (MatchFromText), straight to and from the typed match. Parse-only figures show what
// each reader costs before any conversion. Last, the game record a turn submits, read by core's
// tree reader and by the reader the service uses.
//
//   bench_json [seconds per figure]     (default 0.3)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <simdjson.h>

#include "server/match/BagRandom.h"
#include "server/match/Dealer.h"
#include "server/match/MatchText.h"
#include "server/match/MatchView.h"

using namespace server::match;
using Clock = std::chrono::steady_clock;

namespace {

// Matches as they are stored in the course of a game: a fresh deal, then boards filling up.
std::vector<std::string> StoredTexts() {
    std::vector<std::string> texts;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        Match m;
        m.id = "bench-" + std::to_string(seed);
        m.owner = "p1";
        m.players[0].id = "p1";
        m.players[0].name = "Ann Player";
        m.players[0].pushIds = {"device-ann-0123456789"};
        m.players[1].id = "p2";
        m.players[1].name = "Ben Player";
        m.players[1].pushIds = {"device-ben-0123456789"};
        BitSource random(SeededRandomBits(seed));
        Deal(m, random, "20261224080000");
        // Tiles moved from the bag onto the board, as turns would.
        for (int place = 0; place < static_cast<int>(seed) * 6 && !m.bag.empty(); ++place) {
            const core::Tile tile = m.bag.back();
            m.bag.pop_back();
            m.board.push_back({place, tile.colour, tile.number, tile.id});
        }
        m.oldBoard = m.board;
        texts.push_back(MatchToJson(m).dump());
    }
    return texts;
}

volatile std::size_t sink = 0;

// Records per second of fn over all texts, for about `seconds`.
template <class F>
double Rate(const std::vector<std::string>& texts, double seconds, F&& fn) {
    std::size_t done = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        for (const auto& text : texts) sink = sink + fn(text);
        done += texts.size();
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return done / elapsed;
}

void Row(const char* what, double nlohmann, const char* other, double rate) {
    std::printf("  %-38s nlohmann %8.0f/s (%5.1f us)   %-9s %8.0f/s (%5.1f us)   x%.1f\n", what, nlohmann,
                1e6 / nlohmann, other, rate, 1e6 / rate, rate / nlohmann);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.3;
    const std::vector<std::string> texts = StoredTexts();
    std::vector<Match> matches;
    std::size_t bytes = 0;
    for (const auto& text : texts) {
        matches.push_back(MatchFromText(text));
        bytes += text.size();
    }
    std::printf("bench_json (stored matches, %zu records of %zu bytes on average, one thread)\n", texts.size(),
                bytes / texts.size());

    const double treeRead = Rate(texts, seconds, [](const std::string& t) {
        return MatchFromJson(nlohmann::json::parse(t)).board.size();
    });
    const double fastRead = Rate(texts, seconds, [](const std::string& t) { return MatchFromText(t).board.size(); });
    Row("read into the match", treeRead, "simdjson", fastRead);

    const double treeParse = Rate(texts, seconds, [](const std::string& t) { return nlohmann::json::parse(t).size(); });
    simdjson::dom::parser parser;
    const double simdParse = Rate(texts, seconds, [&](const std::string& t) {
        simdjson::dom::element root;
        return parser.parse(t).get(root) ? std::size_t{0} : std::size_t{1};
    });
    const double rapidParse = Rate(texts, seconds, [](const std::string& t) {
        rapidjson::Document document;
        document.Parse(t.data(), t.size());
        return static_cast<std::size_t>(document.MemberCount());
    });
    Row("parse only (no conversion)", treeParse, "simdjson", simdParse);
    Row("", treeParse, "RapidJSON", rapidParse);

    std::size_t next = 0;
    const double treeWrite = Rate(texts, seconds, [&](const std::string&) {
        return MatchToJson(matches[next++ % matches.size()]).dump().size();
    });
    const double fastWrite =
        Rate(texts, seconds, [&](const std::string&) { return MatchToText(matches[next++ % matches.size()]).size(); });
    Row("write from the match", treeWrite, "RapidJSON", fastWrite);
    for (std::size_t i = 0; i < matches.size(); ++i)
        if (MatchToText(matches[i]) != texts[i]) {
            std::printf("  the fast writer's text differs from nlohmann's for record %zu\n", i);
            return 1;
        }
    std::printf("  kept on the hot path: simdjson for reading, RapidJSON's writer for writing (same bytes)\n");

    // The game record a turn submits: core's tree reader against the reader the service uses
    // (simdjson where the text is plainly good).
    std::vector<std::string> games;
    std::size_t gameBytes = 0;
    for (const auto& m : matches) {
        games.push_back(core::ToJsonText(GameFor(m, m.players[0].id)));
        gameBytes += games.back().size();
    }
    const double treeGame = Rate(games, seconds, [](const std::string& t) {
        return core::FromJsonTree<core::Game>(t).boardTiles->size();
    });
    const double fastGame = Rate(games, seconds, [](const std::string& t) {
        return core::FromJsonText<core::Game>(t).boardTiles->size();
    });
    std::printf("  submitted game records of %zu bytes on average:\n", gameBytes / games.size());
    Row("read into the game record", treeGame, "simdjson", fastGame);
    return 0;
}
