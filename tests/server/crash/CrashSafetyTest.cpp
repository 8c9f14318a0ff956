// The real quibbix-server under a stream of turns from several matches, killed with SIGKILL at
// a seeded moment and started again on the same store. Every turn it answered 200 must be there,
// no match may be half-written, and every match must still hold its 106 tiles. On a SQLite file,
// and on a fresh PostgreSQL schema when QUIBBIX_TEST_PG is set.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Game.h"
#include "core/Tiles.h"
#include "server/scripts/MatchStore.h"
#include "server/store/Store.h"
#include "tests/server/scripts/ProtocolClient.h"

namespace server::scripts::testing {
namespace {

// Found from the test's own binary, so the working directory does not matter. The four parent
// steps strip the file name, crash, server and tests, which leaves the build folder; moving either
// program in the build tree breaks this.
std::filesystem::path ProgramPath() {
    // build/tests/server/crash/crash_safety_tests -> build/server/app/quibbix-server
    auto self = std::filesystem::read_symlink("/proc/self/exe");
    return self.parent_path().parent_path().parent_path().parent_path() / "server" / "app" / "quibbix-server";
}

// One run of the program, its output in a log file.
class Server {
public:
    // Returns in the parent as soon as the process exists; it says nothing about whether the
    // program started. Port tells that.
    Server(const std::filesystem::path& config, const std::filesystem::path& log) : log_(log) {
        pid_ = fork();
        if (pid_ == 0) {
            // Append mode lets all runs share one log, each writing after the last. Both output
            // streams go there, so the "listening on" line is found whichever one carries it.
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            std::string program = ProgramPath().string();
            std::string configPath = config.string();
            // The strings must live until execv, which wants a list of pointers ending in null.
            std::vector<char*> argv = {program.data(), const_cast<char*>("serve"), const_cast<char*>("--config"),
                                       configPath.data(), nullptr};
            execv(program.c_str(), argv.data());
            // Reached only if execv failed. _exit leaves out the exit handlers and buffered output
            // that the child copied from the test process.
            _exit(127);
        }
    }
    ~Server() {
        // After Kill or Stop pid_ is -1, and signalling -1 would reach every process this user may
        // signal, hence the check.
        if (pid_ > 0) Kill();
    }

    // The port of this run, from its "listening on" line; 0 when it did not start.
    std::uint16_t Port() {
        std::regex line("listening on http://127\\.0\\.0\\.1:([0-9]+)");
        // Up to 1000 looks with 10 ms between them, so roughly ten seconds before giving up. The
        // port has to be read from the log because the configuration asks for port 0 and the
        // system picks a free one.
        for (int i = 0; i < 1000; ++i) {
            std::ifstream in(log_);
            std::stringstream text;
            text << in.rdbuf();
            std::string log = text.str();
            // Only this run's line counts: the log holds the earlier runs too.
            auto at = log.rfind("listening on");
            std::smatch match;
            // If the log had 500 bytes before this run, a line at 120 is an old one and the wait
            // goes on, while one at 540 gives the port.
            if (at != std::string::npos && at >= startOffset_) {
                std::string tail = log.substr(at);
                if (std::regex_search(tail, match, line)) return static_cast<std::uint16_t>(std::stoi(match[1]));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    // Call this before Port. With the default of 0 a restarted server could be given the port of
    // the run that was killed.
    void SetLogStart(std::size_t offset) { startOffset_ = offset; }

    // SIGKILL cannot be caught, so the program gets no chance to flush or close anything. Waiting
    // for it ensures that the process is gone before another one opens the same store.
    void Kill() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Asks for an orderly end and waits for it. Gives the program's exit code, or -1 if a signal
    // ended it.
    int Stop() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    std::filesystem::path log_;
    std::size_t startOffset_ = 0;
};

struct Player {
    // The session is kept across the restart: the checks after the kill use it without signing in
    // again, so sessions too must survive in the store.
    std::string id, session;
};

// What a match must look like after a turn: the board and both racks, as sets of tile texts.
struct MatchState {
    // Sets, because the order of the lists does not matter. The texts include the place, so a tile
    // on the wrong place still makes two states differ.
    std::set<std::string> board;
    std::map<std::string, std::set<std::string>> racks;
    std::string toMove;
    bool operator==(const MatchState&) const = default;
};

// A missing list counts as an empty one.
std::set<std::string> AsSet(const core::OptStringList& tiles) {
    return tiles ? std::set<std::string>(tiles->begin(), tiles->end()) : std::set<std::string>{};
}

// The turns of one match as the client sent them: states[k] is the match after k turns of the
// stream; `answered` of them were answered 200, and one more may have reached the store unanswered.
struct MatchLog {
    std::string id;
    Player a, b;
    // Between turns there are answered + 1 states, the first being the match as accepted. While a
    // turn is out there is one more.
    std::vector<MatchState> states;
    int answered = 0;
    // Set before a turn is sent and cleared when a reply arrives, so it stays true if the service
    // dies in between.
    bool inFlight = false;
};

// The client's side of a pass: the first tile the player sees in the bag goes to the first free
// rack place.
core::Game DrawOne(core::Game game) {
    // With places 0, 1 and 3 taken, the tile goes to place 2. The caller must make sure that the
    // rack has a free place and the bag a tile to show, since neither is checked here.
    std::vector<bool> taken(core::kRackPlaces);
    for (const auto& text : *game.playerTiles) taken[core::ParsePlacedTile(text, core::PlaceKind::Rack).place] = true;
    const int place = static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
    game.playerTiles->push_back(core::PlacedFromBag(game.bagTiles->front(), place));
    game.bagTiles->erase(game.bagTiles->begin());
    game.oldBoardTiles = game.boardTiles;
    // An empty list rather than a missing one: the turn lays nothing.
    game.newTiles = std::vector<std::string>{};
    game.lastMove = "2";
    return game;
}

// Three rack tiles of one colour in a row of numbers, laid on the first free board row; nothing
// when the rack holds none.
std::optional<core::Game> Lay(core::Game game) {
    auto rack = core::ParsePlacedTiles(*game.playerTiles, core::PlaceKind::Rack);
    std::set<int> usedRows;
    // A place is row * 15 + column, so dividing by 15 gives the row. The rows above and below must
    // be free as well, or the new tiles would touch another line: with row 0 used the next lay
    // goes to row 2, then row 4. After row 14 nothing more is laid.
    for (const auto& text : *game.boardTiles) usedRows.insert(core::ParsePlacedTile(text, core::PlaceKind::Board).place / 15);
    int row = 0;
    while (row < 15 && (usedRows.count(row) || usedRows.count(row - 1) || usedRows.count(row + 1))) ++row;
    if (row >= 15) return std::nullopt;
    // Takes the first fitting triple in rack order. Rising numbers already ensure three different
    // tiles, and x, y, z come out in the order in which they are laid from left to right.
    for (const auto& x : rack)
        for (const auto& y : rack)
            for (const auto& z : rack) {
                if (x.IsJoker() || y.IsJoker() || z.IsJoker()) continue;
                if (x.colour != y.colour || y.colour != z.colour || y.number != x.number + 1 || z.number != y.number + 1)
                    continue;
                game.oldBoardTiles = game.boardTiles;
                game.newTiles = std::vector<std::string>{};
                int column = 0;
                // The pointers lead into the parsed copy of the rack, so erasing texts from the
                // game's own list does not disturb them.
                for (const auto* tile : {&x, &y, &z}) {
                    game.playerTiles->erase(std::find(game.playerTiles->begin(), game.playerTiles->end(),
                                                      core::FormatPlacedTile(*tile)));
                    // The tile trades its rack place for a board place and keeps its id: in row 2
                    // the three go to 30, 31 and 32.
                    const std::string laid = core::FormatPlacedTile(row * 15 + column++, tile->AsTile());
                    game.boardTiles->push_back(laid);
                    game.newTiles->push_back(laid);
                }
                game.lastMove = "1";
                return game;
            }
    return std::nullopt;
}

// Holds one store and its configuration for the whole test, while servers come and go on top of
// it. The clients read port_, so StartServer must have returned before their threads begin.
class CrashSafety : public ::testing::TestWithParam<store::Engine> {
protected:
    void SetUp() override {
        // A skip in SetUp leaves out the test body but TearDown still runs, which is why it looks
        // at folder_ and schema_ before using them.
        if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "quibbix-server is not built";
        folder_ = std::filesystem::temp_directory_path() / ("quibbix-crash-" + store::AccountStore::NewId());
        std::filesystem::create_directories(folder_);
        url_ = "sqlite:" + (folder_ / "quibbix.db").string();
        if (GetParam() == store::Engine::Postgres) {
            const char* pg = std::getenv("QUIBBIX_TEST_PG");
            if (!pg || !*pg) GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
            url_ = pg;
            // A schema of its own keeps the run apart from whatever else the database holds, and
            // lets TearDown drop everything at once.
            schema_ = "crash_" + store::AccountStore::NewId();
        }
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a server reads it.
        std::ofstream(folder_ / "quibbix.toml") << "listen = \"127.0.0.1:0\"\n"
                                                << "database = \"" << url_ << "\"\n"
                                                << "database_schema = \"" << schema_ << "\"\n"
                                                << "data = \"" << folder_.string() << "\"\n"
                                                << "threads = 4\nlog_level = \"warn\"\n";
    }

    void TearDown() override {
        if (!schema_.empty()) {
            auto db = store::Database::Open(url_);
            db->Transact([&](store::Tx& tx) { tx.ExecScript("DROP SCHEMA IF EXISTS \"" + schema_ + "\" CASCADE"); });
        }
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    std::unique_ptr<Server> StartServer() {
        const auto log = folder_ / "server.log";
        // Measured before the new process can write, so that everything past this offset belongs
        // to the new run.
        const std::size_t before = std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0;
        auto server = std::make_unique<Server>(folder_ / "quibbix.toml", log);
        server->SetLogStart(before);
        // The port changes with every start; requests sent after a restart must use the new one.
        port_ = server->Port();
        return server;
    }

    // Leaves the status to the caller, for calls where something other than 200 is expected or
    // handled. Run is the strict form, which also unwraps the response.
    Reply RunRaw(const Player& p, const std::string& script, const Json& data) {
        return PostJson(port_, "/api/v1/call",
                        {{"service", "script"}, {"operation", "RUN"}, {"data", {{"scriptName", script}, {"scriptData", data}}}},
                        p.session);
    }
    Json Run(const Player& p, const std::string& script, const Json& data) {
        Reply r = RunRaw(p, script, data);
        EXPECT_EQ(r.status, 200) << script << ": " << r.body.dump();
        return r.body["data"]["response"];
    }

    Player SignUp(const std::string& name) {
        Reply r = PostJson(port_, "/api/v1/call",
                           {{"service", "authentication"},
                            {"operation", "AUTHENTICATE"},
                            {"data",
                             {{"authenticationType", "Anonymous"}, {"externalId", "installation-of-" + name},
                              {"authenticationToken", ""}, {"profileId", ""}, {"forceCreate", true}, {"userName", name}}}},
                           "");
        EXPECT_EQ(r.status, 200) << r.body.dump();
        Player p{r.body["data"]["profileId"], r.body["data"]["sessionId"]};
        Json data = {{"userId", p.id}, {"userName", name}, {"country", "dk"}, {"language", "en"}, {"pushTokens", Json::array()}};
        // The player data travels as JSON text inside the JSON request, hence the dump.
        Run(p, "create/createPlayerData", {{"jsondata", data.dump()}});
        return p;
    }

    core::Game Load(const Player& p, const std::string& matchId) {
        return core::GameFromJson(
            Run(p, "read/getGameData", {{"playerId", p.id}, {"ownerId", ""}, {"matchId", matchId}})["@thisMatch"]);
    }

    // A pass: where the service keeps the bag to itself, it first reveals the tile to draw.
    core::Game Pass(const Player& p, const std::string& matchId) {
        // A 404 is accepted and the draw goes on with the bag as the view shows it; other failures
        // are reported. The match must be loaded after this call, or the revealed tile would not
        // be in the view that DrawOne takes it from.
        Reply revealed = RunRaw(p, "update/revealTiles", {{"matchId", matchId}, {"count", 1}});
        if (revealed.status != 404) {
            EXPECT_EQ(revealed.status, 200) << revealed.body.dump();
        }
        return DrawOne(Load(p, matchId));
    }

    // Loads the match once for each player, because a view's playerTiles is the rack of the player
    // who asks. Board and turn are taken from the first view.
    MatchState StateOf(const MatchLog& m) {
        core::Game a = Load(m.a, m.id);
        core::Game b = Load(m.b, m.id);
        return MatchState{AsSet(a.boardTiles), {{m.a.id, AsSet(a.playerTiles)}, {m.b.id, AsSet(b.playerTiles)}},
                          a.whosTurn.value_or("")};
    }

    MatchLog NewMatch(const Player& a, const Player& b) {
        MatchLog m{"", a, b, {}, 0, false};
        Run(a, "create/inviteMatch", {{"playerId", a.id}, {"oppId", b.id}, {"pushMessage", "play"}});
        Json list = Run(b, "read/getPlayerGames2023", {{"playerId", b.id}, {"ownerId", ""}, {"matchId", ""}});
        // The invited player has just signed up, so the first invitation in the list is the only
        // one.
        m.id = list["@invitedGames"][0]["matchId"];
        Run(b, "update/acceptInvite", {{"ownerId", a.id}, {"matchId", m.id}});
        // States[0] is read only once the invitation is accepted, when the board and racks are
        // ready for play.
        m.states.push_back(StateOf(m));
        return m;
    }

    // Plays turns in match m until the rack of the player to move is full and holds no run, or
    // the service stops answering. Returns when no further turn is possible.
    void PlayOn(MatchLog& m, std::mutex& guard, std::atomic<int>& answeredTotal) {
        try {
            while (true) {
                // This refers into the vector, and the push below may move its elements. The next
                // state is therefore built first and now is not used afterwards; mover and waiter
                // refer to the log itself and stay valid.
                const MatchState& now = m.states.back();
                const Player& mover = now.toMove == m.a.id ? m.a : m.b;
                const Player& waiter = now.toMove == m.a.id ? m.b : m.a;
                core::Game game = Load(mover, m.id);
                std::optional<core::Game> laid = Lay(game);
                if (!laid && game.playerTiles->size() >= static_cast<std::size_t>(core::kRackPlaces)) return;
                const core::Game sent = laid ? *laid : Pass(mover, m.id);
                // Works out the expected state from what is sent, not from the service: the
                // mover's rack and the board are new, the other rack is unchanged and the move
                // passes on.
                MatchState after{AsSet(sent.boardTiles), now.racks, waiter.id};
                after.racks[mover.id] = AsSet(sent.playerTiles);
                {
                    // Recorded before sending, so that a kill at any later moment leaves the
                    // possible outcome on record. With 5 turns answered the log then holds 7
                    // states, states[6] being the uncertain one.
                    std::lock_guard lock(guard);
                    m.states.push_back(after);
                    m.inFlight = true;
                }
                Reply reply = RunRaw(mover, "update/takeTurn",
                                     {{"playerId", Json(mover.id).dump()},
                                      {"ownerId", Json(*game.owner).dump()},
                                      {"matchId", Json(m.id).dump()},
                                      {"gameData", core::ToJsonText(sent)}});
                std::lock_guard lock(guard);
                m.inFlight = false;
                if (reply.status != 200) {
                    ADD_FAILURE() << "turn refused: " << reply.body.dump();
                    // A refused turn changes nothing, so its expected state is taken back.
                    m.states.pop_back();
                    return;
                }
                ++m.answered;
                // The killer thread watches this total over all matches.
                ++answeredTotal;
            }
        } catch (const std::exception&) {
            // The service was killed: this turn's fate is unknown.
        }
    }

    // Every stored match: readable, and its tiles the full set of 106 with distinct ids.
    void CheckStoredMatches(const std::vector<MatchLog>& matches) {
        // Opens the store directly, past the service, so it is called only after the server has
        // stopped.
        store::DatabaseOptions options;
        options.schema = schema_;
        auto db = store::Database::Open(url_, options);
        for (const MatchLog& m : matches) {
            SCOPED_TRACE(m.id);
            std::optional<StoredMatch> stored;
            ASSERT_NO_THROW(stored = db->Transact([&](store::Tx& tx) { return MatchStore::Load(tx, m.id); }));
            ASSERT_TRUE(stored.has_value());
            std::multiset<std::pair<int, int>> faces;
            // Faces catches a lost or altered tile, ids catches one stored twice under the same
            // id.
            std::set<int> ids;
            auto add = [&](const core::Tile& tile) {
                faces.insert({tile.IsJoker() ? core::kJokerColour : tile.colour, tile.number});
                ids.insert(tile.id);
            };
            for (const auto& tile : stored->match.bag) add(tile);
            for (const auto& tile : stored->match.board) add(tile.AsTile());
            for (const auto& player : stored->match.players)
                for (const auto& tile : player.rack) add(tile.AsTile());
            std::multiset<std::pair<int, int>> full;
            // Two of each number in four colours make 2 * 4 * 13 = 104, and two jokers bring it to
            // 106.
            for (int colour = 0; colour < 4; ++colour)
                for (int number = 1; number <= 13; ++number) full.insert({{colour, number}, {colour, number}});
            full.insert({{core::kJokerColour, 0}, {core::kJokerColour, 0}});
            EXPECT_EQ(faces.size(), 106u);
            EXPECT_EQ(ids.size(), 106u) << "every tile id once";
            EXPECT_TRUE(faces == full) << "the tile set of a match";
        }
    }

    std::filesystem::path folder_;
    std::string url_;
    std::string schema_;
    std::uint16_t port_ = 0;
};

TEST_P(CrashSafety, AKilledServiceKeepsEveryAnsweredTurn) {
    constexpr int kMatches = 6;
    // The seeds share one store and one log, so later rounds also restart on data from earlier
    // ones. The seed in the player names keeps the sign-ups apart.
    for (unsigned seed : {11u, 22u, 33u, 44u, 55u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto server = StartServer();
        ASSERT_NE(port_, 0) << "the service did not start";
        std::vector<MatchLog> matches;
        for (int k = 0; k < kMatches; ++k) {
            const std::string tag = std::to_string(seed) + "-" + std::to_string(k);
            Player a = SignUp("Ann" + tag), b = SignUp("Ben" + tag);
            // All matches are added before the threads start, since the clients hold pointers to
            // the elements and a growing vector would move them.
            matches.push_back(NewMatch(a, b));
        }
        // The helpers record failures without stopping the test, so a broken setup is caught here
        // before the stream begins.
        ASSERT_FALSE(::testing::Test::HasFailure());

        // The stream: one client per match; the kill comes once a seeded number of turns has
        // been answered, after a seeded pause of its own.
        const int killAfter = std::uniform_int_distribution<int>(4, 40)(random);
        // Up to 4 ms on top of the turn count, so the kill falls at different points of a turn's
        // handling.
        const auto pause = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random));
        std::mutex guard;
        std::atomic<int> answered{0};
        std::atomic<bool> streamOver{false};
        std::vector<std::thread> clients;
        // The element's address is captured by value, because m names another match in the next
        // step of the loop.
        for (auto& m : matches) clients.emplace_back([&, mp = &m] { PlayOn(*mp, guard, answered); });
        std::thread killer([&] {
            while (answered.load() < killAfter && !streamOver.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(pause);
            server->Kill();
        });
        // The clients normally end because the kill breaks their calls, so they are joined first.
        // Should they all run out of turns earlier, streamOver lets the killer leave its wait; set
        // after the joins, it cannot cut the stream short.
        for (auto& client : clients) client.join();
        streamOver = true;
        killer.join();
        EXPECT_GE(answered.load(), killAfter) << "the stream ran dry before the kill";
        int inFlight = 0;
        for (const MatchLog& m : matches) inFlight += m.inFlight ? 1 : 0;
        std::cout << "seed " << seed << ": killed after " << answered.load() << " answered turns, " << inFlight
                  << " in flight\n";

        // The old object is destroyed only after the new server is up, and does nothing then, as
        // Kill has already cleared its pid.
        server = StartServer();
        ASSERT_NE(port_, 0) << "the service did not start again on the same store";
        for (MatchLog& m : matches) {
            SCOPED_TRACE(m.id);
            const MatchState found = StateOf(m);
            const MatchState& acknowledged = m.states[m.answered];
            // With 5 turns answered and one in flight, states[5] and states[6] are both right: the
            // turn may have been stored before its answer was lost. An older state, or a mix of
            // two, fails.
            const bool maybeOneMore = m.inFlight && m.states.size() > static_cast<std::size_t>(m.answered) + 1;
            EXPECT_TRUE(found == acknowledged || (maybeOneMore && found == m.states[m.answered + 1]))
                << m.answered << " turns answered" << (m.inFlight ? ", one in flight" : "");
        }
        // The restarted service goes on: one more turn in each match that still has one.
        for (MatchLog& m : matches) {
            // Drops the uncertain state and takes what the store really holds as the new starting
            // point, whichever of the two it was.
            m.states.resize(m.answered + 1);
            m.states.back() = StateOf(m);
            m.inFlight = false;
        }
        {
            // The turn is played in the first match, and as a pass, which needs only a free rack
            // place.
            MatchLog& m = matches.front();
            const Player& mover = m.states.back().toMove == m.a.id ? m.a : m.b;
            core::Game game = Load(mover, m.id);
            if (game.playerTiles->size() < static_cast<std::size_t>(core::kRackPlaces)) {
                Reply reply = RunRaw(mover, "update/takeTurn",
                                     {{"playerId", Json(mover.id).dump()},
                                      {"ownerId", Json(*game.owner).dump()},
                                      {"matchId", Json(m.id).dump()},
                                      {"gameData", core::ToJsonText(Pass(mover, m.id))}});
                EXPECT_EQ(reply.status, 200) << reply.body.dump();
            }
        }
        // The service must end by itself with code 0 before the store is opened from here.
        EXPECT_EQ(server->Stop(), 0);
        CheckStoredMatches(matches);
        // The next seed would build on the same store, so a failed round ends the test.
        if (::testing::Test::HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CrashSafety,
                         ::testing::Values(store::Engine::Sqlite, store::Engine::Postgres),
                         [](const ::testing::TestParamInfo<store::Engine>& info) {
                             // The names become part of the test names, where only letters, digits
                             // and underscores are allowed. The Postgres case is always listed and
                             // skips itself in SetUp when no database is given.
                             return info.param == store::Engine::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

}  // namespace
}  // namespace server::scripts::testing
