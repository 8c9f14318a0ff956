// Verified and committed "update/takeTurn" per second and "read/getGameData" per second, run
// through the service's script registry on a SQLite file (no HTTP in between). Each turn is a
// pass whose draw is revealed ("update/revealTiles") first, timed on its own. Turns and reads
// are also run from 4 threads at once; the turns' ceiling is raw single-row commits on the same
// kind of file, measured in the same run.
//
//   bench_scripts [turns]     (default 3000)
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "core/Clock.h"
#include "core/Game.h"
#include "server/scripts/ScriptEnv.h"
#include "server/service/ScriptContext.h"
#include "server/service/ScriptRegistry.h"
#include "server/store/Store.h"

using namespace server;
using Clock = std::chrono::steady_clock;

namespace {

struct Bench {
    std::filesystem::path folder;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::AccountStore> accounts;
    core::FixedClock clock{core::UtcTime(std::chrono::sys_days(std::chrono::year{2026} / 12 / 22))};
    ServiceConfig config;
    ScriptRegistry registry;

    Bench() {
        folder = std::filesystem::temp_directory_path() / ("quibbix-bench-" + store::AccountStore::NewId());
        std::filesystem::create_directories(folder);
        db = store::Database::Open("sqlite:" + (folder / "bench.db").string());
        accounts = std::make_unique<store::AccountStore>(*db);
        config.clock = [this] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(clock.UtcNow().time_since_epoch()).count();
        };
        scripts::RegisterGameScripts(registry, std::make_shared<scripts::GameRuntime>(7));
        registry.SetUpDatabase(*db);
        db->Migrate();
    }
    ~Bench() {
        accounts.reset();
        db.reset();
        std::filesystem::remove_all(folder);
    }

    scripts::Json Call(const std::string& who, const std::string& script, const scripts::Json& args) {
        // Through the service's registry, as a request runs it; the frames are not sent anywhere,
        // the awards are stored.
        ScriptContext context(who, false, *db, *accounts, config);
        scripts::Json response = (*registry.Find(script))(context, args);
        for (const auto& [player, achievement] : context.Awards()) accounts->Award(player, achievement, config.Now());
        return response;
    }

    std::string Player(const std::string& name) {
        store::Profile profile;
        profile.userName = name;
        std::string id = accounts->CreateProfile(profile).id;
        Call(id, "create/createPlayerData", {{"jsondata", scripts::Json{{"userName", name}}.dump()}});
        return id;
    }

    // A fresh random match between two players; returns its id.
    std::string NewMatch(const std::string& a, const std::string& b) {
        Call(a, "read/getRandomGame", {{"playerId", a}});
        return Call(b, "read/getRandomGame", {{"playerId", b}})["game"]["challengeId"];
    }
};

// The revealed tile of the draw goes to the first free rack place.
core::Game Pass(core::Game g, const std::string& drawn) {
    std::vector<bool> taken(20);
    for (const auto& t : *g.playerTiles) taken[std::stoi(t.substr(0, t.find(',')))] = true;
    int place = 0;
    while (taken[place]) ++place;
    g.playerTiles->push_back(std::to_string(place) + "," + drawn);
    g.bagTiles = std::vector<std::string>{};
    g.oldBoardTiles = g.boardTiles;
    g.newTiles = std::vector<std::string>{};
    g.lastMove = "2";
    return g;
}

// The ceiling of a commit: single-row 1.7 KB UPDATEs in their own transactions, straight on
// SQLite's C API (WAL, synchronous=NORMAL, every statement prepared once).
double RawCommitsPerSecond(const std::filesystem::path& file, double seconds) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT);"
                 "INSERT INTO t VALUES (1, '')", nullptr, nullptr, nullptr);
    sqlite3_stmt *begin = nullptr, *update = nullptr, *commit = nullptr;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "UPDATE t SET body = ?1 WHERE id = 1", -1, &update, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    std::string body(1700, 'x');
    int done = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        body[done % body.size()] = static_cast<char>('a' + done % 26);
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_bind_text(update, 1, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_step(commit);
        sqlite3_reset(commit);
        ++done;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    sqlite3_finalize(begin);
    sqlite3_finalize(update);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    return done / elapsed;
}

// getGameData from `threads` threads at once, each reading a match of its own (as players read
// their own matches), calls per second over all of them.
double ParallelReads(Bench& bench, const std::string& player, const std::vector<std::string>& matchIds, int threads,
                     double seconds) {
    std::vector<std::thread> workers;
    std::vector<int> counts(threads);
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            const std::string& matchId = matchIds[t % matchIds.size()];
            while (Clock::now() < until) {
                bench.Call(player, "read/getGameData", {{"playerId", player}, {"matchId", matchId}});
                ++counts[t];
            }
        });
    for (auto& w : workers) w.join();
    int total = 0;
    for (int c : counts) total += c;
    return total / seconds;
}

// Verified, committed takeTurn calls per second from `threads` threads at once, each on matches
// of its own. Each round every thread first readies one pass per match (untimed: the draw is
// revealed and the record read), then all submit them together; only the submitting is timed.
// A match takes 12 passes before a rack is full, so that is the number of rounds.
double ParallelTurns(Bench& bench, const std::string& a, const std::string& b, int threads, int perThread) {
    constexpr int kRounds = 12;
    std::vector<std::vector<std::string>> matches(threads);
    for (auto& own : matches)
        for (int k = 0; k < perThread; ++k) own.push_back(bench.NewMatch(a, b));
    std::barrier sync(threads + 1);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            std::vector<std::pair<std::string, scripts::Json>> turns;
            for (int round = 0; round < kRounds; ++round) {
                turns.clear();
                for (const auto& matchId : matches[t]) {
                    core::Game game = core::GameFromJson(
                        bench.Call(a, "read/getGameData", {{"playerId", a}, {"matchId", matchId}})["@thisMatch"]);
                    const std::string mover = *game.whosTurn;
                    const std::string drawn = bench.Call(mover, "update/revealTiles",
                                                         {{"matchId", matchId}, {"count", 1}})["@revealedTiles"][0];
                    if (mover != a)
                        game = core::GameFromJson(bench.Call(
                            mover, "read/getGameData", {{"playerId", mover}, {"matchId", matchId}})["@thisMatch"]);
                    turns.emplace_back(mover, scripts::Json{{"playerId", scripts::Json(mover).dump()},
                                                            {"ownerId", scripts::Json(*game.owner).dump()},
                                                            {"matchId", scripts::Json(matchId).dump()},
                                                            {"gameData", core::ToJsonText(Pass(game, drawn))}});
                }
                sync.arrive_and_wait();
                for (const auto& [mover, args] : turns) bench.Call(mover, "update/takeTurn", args);
                sync.arrive_and_wait();
            }
        });
    double seconds = 0;
    for (int round = 0; round < kRounds; ++round) {
        sync.arrive_and_wait();
        const auto start = Clock::now();
        sync.arrive_and_wait();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    for (auto& w : workers) w.join();
    return threads * perThread * kRounds / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int turns = argc > 1 ? std::atoi(argv[1]) : 3000;
    Bench bench;
    const std::string a = bench.Player("Ann"), b = bench.Player("Ben");

    double turnSeconds = 0, readSeconds = 0, revealSeconds = 0;
    int done = 0, reads = 0;
    while (done < turns) {
        const std::string matchId = bench.NewMatch(a, b);
        for (int k = 0; k < 12 && done < turns; ++k) {
            auto start = Clock::now();
            scripts::Json reply = bench.Call(a, "read/getGameData", {{"playerId", a}, {"matchId", matchId}});
            readSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            ++reads;
            core::Game game = core::GameFromJson(reply["@thisMatch"]);
            const std::string mover = *game.whosTurn;
            // A pass asks for its draw first; that call is timed on its own.
            start = Clock::now();
            const std::string drawn =
                bench.Call(mover, "update/revealTiles", {{"matchId", matchId}, {"count", 1}})["@revealedTiles"][0];
            revealSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            if (mover != a)
                game = core::GameFromJson(
                    bench.Call(mover, "read/getGameData", {{"playerId", mover}, {"matchId", matchId}})["@thisMatch"]);
            scripts::Json args = {{"playerId", scripts::Json(mover).dump()},
                                  {"ownerId", scripts::Json(*game.owner).dump()},
                                  {"matchId", scripts::Json(matchId).dump()},
                                  {"gameData", core::ToJsonText(Pass(game, drawn))}};
            start = Clock::now();
            bench.Call(mover, "update/takeTurn", args);
            turnSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            ++done;
        }
    }
    std::vector<std::string> readMatches;
    for (int t = 0; t < 4; ++t) readMatches.push_back(bench.NewMatch(a, b));
    const double oneThread = ParallelReads(bench, a, readMatches, 1, 0.5);
    const double fourThreads = ParallelReads(bench, a, readMatches, 4, 0.5);
    const double oneTurner = ParallelTurns(bench, a, b, 1, 100);
    const double fourTurners = ParallelTurns(bench, a, b, 4, 50);
    const double rawCommits = RawCommitsPerSecond(bench.folder / "raw.db", 0.5);
    std::printf("bench_scripts (SQLite file, one thread, no HTTP)\n");
    std::printf("  update/takeTurn verified and committed: %d in %.3f s = %.0f per second\n", done, turnSeconds,
                done / turnSeconds);
    std::printf("  read/getGameData:                       %d in %.3f s = %.0f per second\n", reads, readSeconds,
                reads / readSeconds);
    std::printf("  update/revealTiles (a pass's draw):     %d in %.3f s = %.0f per second\n", done, revealSeconds,
                done / revealSeconds);
    std::printf("  ceiling: raw 1.7 KB UPDATE commits (C API): %.0f per second; takeTurn / ceiling = %.2f\n",
                rawCommits, (done / turnSeconds) / rawCommits);
    std::printf("  update/takeTurn, matches of their own, 1 thread: %.0f/s, 4 threads: %.0f/s; 4 threads / ceiling = %.2f\n",
                oneTurner, fourTurners, fourTurners / rawCommits);
    std::printf("  read/getGameData, 1 thread: %.0f/s, 4 threads: %.0f/s, ratio %.2f (give it 4 cores)\n", oneThread,
                fourThreads, fourThreads / oneThread);
    return 0;
}
