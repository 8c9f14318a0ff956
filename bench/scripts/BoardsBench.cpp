// The leaderboards, search and account deletion at scale, through the game scripts on a SQLite
// file (no HTTP in between). Each figure at the large size is printed beside the same call at
// the small size, measured in the same run: the goal is a rate that does not fall with the size.
//
//   bench_boards [large rows] [small rows]     (default 100000 and 1000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "server/scripts/Leaderboards.h"
#include "server/scripts/ScriptEnv.h"
#include "server/service/ScriptContext.h"
#include "server/service/ScriptRegistry.h"
#include "server/store/Store.h"

using namespace server;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kVictims = 20;

struct World {
    std::filesystem::path folder;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::AccountStore> accounts;
    core::FixedClock clock{core::UtcTime(std::chrono::sys_days(std::chrono::year{2026} / 12 / 22) +
                                         std::chrono::hours(12))};
    ServiceConfig config;
    ScriptRegistry registry;
    std::string last;        // the last-ranked player on every board
    std::string lastName;    // that player's name
    std::vector<std::string> victims;  // players with rows on every board, deleted by the deletion figure

    explicit World(int rows) {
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
        Fill(rows);
    }
    ~World() {
        accounts.reset();
        db.reset();
        std::filesystem::remove_all(folder);
    }

    scripts::Json Call(const std::string& who, const std::string& script, const scripts::Json& args) {
        ScriptContext context(who, false, *db, *accounts, config);
        return (*registry.Find(script))(context, args);
    }

    std::string Player(const std::string& name) {
        store::Profile profile;
        profile.userName = name;
        std::string id = accounts->CreateProfile(profile).id;
        Call(id, "create/createPlayerData", {{"jsondata", scripts::Json{{"userName", name}}.dump()}});
        return id;
    }

    // `rows` players with random names, each with a row on every board's current and previous
    // period; the two real accounts rank last (the caller) and in the middle (the victim).
    void Fill(int rows) {
        std::mt19937 random(1);
        auto name = [&] {
            std::string text;
            for (int i = 0; i < 8; ++i) text += static_cast<char>('a' + random() % 26);
            return text;
        };
        lastName = name();
        last = Player(lastName);
        for (int v = 0; v < kVictims; ++v) victims.push_back(Player(name()));
        db->Transact([&](store::Tx& tx) {
            for (int i = 0; i < rows; ++i) {
                const std::string id = "bulk" + std::to_string(i);
                const std::string n = name();
                tx.Exec("INSERT INTO qb_players (player_id, entity_id, version, data, name, name_lower, picture, "
                        "country, language, division) VALUES ($1, $2, 1, $3, $4, $4, '', 'dk', 'da', 0)",
                        {id, "e" + id, scripts::Json{{"userName", n}}.dump(), n});
                for (const auto& board : {"dayRank", "weekRank", "monthRank", "yearRank"})
                    for (bool previous : {false, true}) {
                        const std::string period = scripts::Leaderboards::PeriodKey(board, clock.UtcNow(), previous);
                        tx.Exec("INSERT INTO qb_leaderboard (board, period, player_id, score, updated_at) "
                                "VALUES ($1, $2, $3, $4, $5)",
                                {board, period, i % (rows / kVictims) == 0 ? victims[i / (rows / kVictims) % kVictims] : id,
                                 static_cast<std::int64_t>(random() % 5000), static_cast<std::int64_t>(i)});
                        if (i == 0)
                            tx.Exec("INSERT INTO qb_leaderboard (board, period, player_id, score, updated_at) "
                                    "VALUES ($1, $2, $3, -1, 0)",
                                    {board, period, last});
                    }
            }
        });
    }
};

double Rate(const std::function<void()>& call, double seconds = 0.5) {
    call();  // the first call loads what is cached
    int done = 0;
    const auto start = SteadyClock::now();
    double elapsed = 0;
    do {
        call();
        ++done;
        elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
    } while (elapsed < seconds);
    return done / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const int large = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int small = argc > 2 ? std::atoi(argv[2]) : 1000;
    struct Figures {
        double initial, board, search, deleteMs;
    };
    auto measure = [](int rows) {
        World w(rows);
        Figures f{};
        f.initial = Rate([&] { w.Call(w.last, "read/getInitialDataNew", scripts::Json::object()); });
        f.board = Rate([&] { w.Call(w.last, "read/getLeaderboard", {{"leaderboardId", "weekRank"}}); });
        const std::string q = w.lastName.substr(2, 4);  // a part found about once at either size
        f.search = Rate([&] { w.Call(w.last, "read/searchPlayers", {{"q", q}}); });
        const auto start = SteadyClock::now();
        for (const auto& victim : w.victims) w.accounts->DeleteProfile(victim);
        f.deleteMs = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count() / kVictims;
        return f;
    };
    const Figures big = measure(large), base = measure(small);
    std::printf("bench_boards (SQLite file, one thread, no HTTP; %d vs %d rows per board and players)\n", large,
                small);
    std::printf("  %-48s %10s %10s %7s\n", "", "large", "small", "ratio");
    auto line = [](const char* what, double a, double b) { std::printf("  %-48s %10.0f %10.0f %7.2f\n", what, a, b, a / b); };
    line("read/getInitialDataNew of the last-ranked, /s", big.initial, base.initial);
    line("read/getLeaderboard of the last-ranked, /s", big.board, base.board);
    line("read/searchPlayers (4 letters of a name), /s", big.search, base.search);
    std::printf("  %-48s %10.2f %10.2f %7.2f\n", "account deletion with 8 rows on the boards, ms each", big.deleteMs,
                base.deleteMs, big.deleteMs / base.deleteMs);
    return 0;
}
