// The tail of the service's calls at a saturated core (bench/http/tail.sh): many clients at once,
// each on a keep-alive connection of its own with no pause between its calls, and the time of
// every call kept. Clients:
//   turns        one per pair of players, playing passes in their match (each draw revealed
//                first; the turn alone is timed), a fresh match when the racks are full
//   gamedata     reading a match of their own ("read/getGameData")
//   leaderboard  one client looping "read/getLeaderboard" (the costliest call on the workers)
//   signup       one client looping anonymous sign-ups of new accounts
//   signin       one client looping password sign-ins with a wrong password (the hashing cost)
// Prints one line per kind: calls, calls/s, p50, p99, p99.9 and the maximum in ms.
//
//   http_tail --port P [--seconds S --pairs N --readers N]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "core/Game.h"
#include "core/RecordJson.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// The envelope the clients post: a service, an operation and the data for it. Sign-up and sign-in
// address the authentication service directly, while game scripts are wrapped once more by Script.
Json Body(const std::string& service, const std::string& operation, const Json& data) {
    return {{"service", service}, {"operation", operation}, {"data", data}};
}
Json Script(const std::string& name, const Json& data) {
    return Body("script", "RUN", {{"scriptName", name}, {"scriptData", data}});
}

// One keep-alive connection; reconnects after the service closed it.
class Connection {
public:
    // Opens nothing yet: the connection is made by the first Post, and again by any Post that
    // finds none open.
    explicit Connection(int port) : port_(port) {}
    // The answer's status and body; `ms` gets the call's time.
    std::pair<int, std::string> Post(const Json& body, const std::string& session, double* ms = nullptr) {
        // 11 means HTTP/1.1, where a connection stays open unless one side says otherwise. The
        // request is built once, before the loop, so a second attempt sends the same bytes.
        http::request<http::string_body> req{http::verb::post, "/api/v1/call", 11};
        req.set(http::field::host, "127.0.0.1");
        req.set(http::field::content_type, "application/json");
        // Authentication calls pass an empty session and so go out without an Authorization
        // header.
        if (!session.empty()) req.set(http::field::authorization, "Bearer " + session);
        req.body() = body.dump();
        req.prepare_payload();
        for (int attempt = 0;; ++attempt) {
            try {
                if (!stream_) Connect();
                // The clock starts after Connect, so the time covers writing the request and
                // reading the whole answer but not opening a connection. After a retry it covers
                // the second attempt alone.
                const auto start = Clock::now();
                http::write(*stream_, req);
                http::response<http::string_body> res;
                http::read(*stream_, buffer_, res);
                if (ms) *ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                // When the answer announces a close, the stream is dropped here so that the next
                // Post connects anew instead of failing first on a dead connection.
                if (!res.keep_alive()) stream_.reset();
                // Any HTTP status is returned as an ordinary result. Only a failure to connect,
                // write or read throws, so callers must look at the status themselves.
                return {res.result_int(), res.body()};
            } catch (const std::exception&) {
                // A kept connection may have been closed since the last call, which shows only
                // when it is used. The first failure therefore leads to one fresh connection, and
                // a second failure goes to the caller with `ms` left unset.
                stream_.reset();
                if (attempt > 0) throw;
            }
        }
    }

private:
    void Connect() {
        stream_ = std::make_unique<beast::tcp_stream>(ioc_);
        stream_->connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)));
        // Without this, Nagle's algorithm could hold back small writes until earlier data is
        // acknowledged, and that wait would be counted in the call times.
        stream_->socket().set_option(net::ip::tcp::no_delay(true));
        // The buffer keeps bytes read beyond one answer for the next read on the same connection.
        // Bytes left from an old connection would corrupt the first answer on the new one.
        buffer_.clear();
    }
    int port_;
    net::io_context ioc_;
    std::unique_ptr<beast::tcp_stream> stream_;
    beast::flat_buffer buffer_;
};

// For calls that must succeed before the work can go on: any status but 200 throws with the
// answer's text. Timed calls use Post directly instead and count such answers, so that one refusal
// does not end the client.
Json Ok(const std::pair<int, std::string>& answer, const char* what) {
    if (answer.first != 200) throw std::runtime_error(std::string(what) + " answered " + std::to_string(answer.first) + ": " + answer.second);
    return Json::parse(answer.second);
}

struct Player {
    std::string id, session;
};

// Two calls: the first creates the account and gives its id and session, the second stores the
// player's data under that session. The name takes 12 characters of the installation, so
// "tail-a0-1234567" becomes "Tail tail-a0-1234".
Player SignUp(Connection& c, const std::string& installation) {
    const Json in = Ok(c.Post(Body("authentication", "AUTHENTICATE",
                                   {{"authenticationType", "Anonymous"}, {"externalId", installation},
                                    {"profileId", ""}, {"forceCreate", true}}),
                              ""),
                       "sign-up");
    Player p{in["data"]["profileId"], in["data"]["sessionId"]};
    Ok(c.Post(Script("create/createPlayerData", {{"jsondata", Json{{"userName", "Tail " + installation.substr(0, 12)}}.dump()}}), p.session),
       "createPlayerData");
    return p;
}

// Random matchmaking pairs whoever waits: one pair at a time, so each pair meets its own.
std::mutex matchmaking;

// The first call leaves `a` waiting and the second lets `b` join, so the match id is read from the
// second answer. The lock must span both calls; between them another pair's player could be
// matched with `a`.
std::string NewMatch(Connection& c, const Player& a, const Player& b) {
    std::lock_guard lock(matchmaking);
    Ok(c.Post(Script("read/getRandomGame", {{"playerId", a.id}}), a.session), "getRandomGame");
    const Json joined = Ok(c.Post(Script("read/getRandomGame", {{"playerId", b.id}}), b.session), "getRandomGame");
    return joined["data"]["response"]["game"]["challengeId"];
}

core::Game GameOf(Connection& c, const Player& p, const std::string& matchId, double* ms = nullptr) {
    const Json reply = Ok(c.Post(Script("read/getGameData", {{"playerId", p.id}, {"ownerId", ""}, {"matchId", matchId}}), p.session, ms),
                          "getGameData");
    return core::GameFromJson(reply["data"]["response"]["@thisMatch"]);
}

// A pass: the revealed tile goes to the first free rack place.
core::Game Pass(core::Game g, const std::string& drawn) {
    std::vector<bool> taken(20);
    // A rack entry is text that begins with its place and a comma: "3,x" marks place 3 as taken.
    // With 0, 1 and 3 taken, the new tile goes to place 2.
    for (const auto& t : *g.playerTiles) taken[std::stoi(t.substr(0, t.find(',')))] = true;
    int place = 0;
    while (place < 20 && taken[place]) ++place;
    g.playerTiles->push_back(std::to_string(place) + "," + drawn);
    g.bagTiles = std::vector<std::string>{};
    // The old board is set equal to the current one and no new tiles are listed, so the record
    // describes a turn that leaves the board as it was.
    g.oldBoardTiles = g.boardTiles;
    g.newTiles = std::vector<std::string>{};
    g.lastMove = "2";
    return g;
}

// The results of all clients by kind. Each client collects its own times without locking and calls
// Add once when it ends, so the mutex causes no waiting between timed calls.
struct Times {
    std::mutex mutex;
    std::map<std::string, std::vector<double>> ms;
    std::map<std::string, int> refused;
    void Add(const std::string& kind, std::vector<double>& mine, int refusedCalls) {
        std::lock_guard lock(mutex);
        // The entry is made even when `mine` is empty, so a client that failed before its first
        // timed call still gets a row in the table.
        auto& all = ms[kind];
        all.insert(all.end(), mine.begin(), mine.end());
        refused[kind] += refusedCalls;
    }
};

}  // namespace

int main(int argc, char** argv) {
    int port = 0, pairs = 8, readers = 16;
    double seconds = 10;
    // Options are read as name and value pairs. A last name without a value is skipped, so
    // "--port" alone leaves the port at 0 and ends in the usage text.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--port") port = std::stoi(value);
        else if (name == "--seconds") seconds = std::stod(value);
        else if (name == "--pairs") pairs = std::stoi(value);
        else if (name == "--readers") readers = std::stoi(value);
        else {
            std::cerr << "http_tail: unknown option " << name << "\n";
            return 2;
        }
    }
    if (port == 0) {
        std::cerr << "usage: http_tail --port P [--seconds S --pairs N --readers N]\n";
        return 2;
    }
    try {
        // Part of every external id that signs up, to keep this run's accounts apart from those an
        // earlier run left in the same store.
        const std::string tag = std::to_string(Clock::now().time_since_epoch().count());
        Connection setup(port);
        std::vector<std::pair<Player, Player>> players;
        std::vector<std::string> matches;
        for (int p = 0; p < pairs; ++p) {
            players.emplace_back(SignUp(setup, "tail-a" + std::to_string(p) + "-" + tag),
                                 SignUp(setup, "tail-b" + std::to_string(p) + "-" + tag));
            matches.push_back(NewMatch(setup, players.back().first, players.back().second));
        }
        Times times;
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        // Starts one thread with a connection of its own. `kind` and `loop` are copied into the
        // thread because they go out of scope when this call returns; the shared state is captured
        // by reference and must outlive the join below.
        auto client = [&](const std::string& kind, auto loop) {
            clients.emplace_back([&, kind, loop]() mutable {
                std::vector<double> mine;
                int refused = 0;
                try {
                    Connection c(port);
                    loop(c, mine, refused);
                } catch (const std::exception& e) {
                    // An exception ends this client only. The times it had collected are still
                    // added, and its rate is still worked out over the full duration.
                    std::cerr << "http_tail: " << kind << ": " << e.what() << "\n";
                }
                times.Add(kind, mine, refused);
            });
        };
        for (int p = 0; p < pairs; ++p) {
            client("update/takeTurn", [&, p](Connection& c, std::vector<double>& mine, int& refused) {
                const auto& [a, b] = players[static_cast<std::size_t>(p)];
                std::string matchId = matches[static_cast<std::size_t>(p)];
                int turns = 0;
                while (!stop) {
                    // Each pass adds a tile to the mover's rack and none is laid, so a match
                    // serves for 12 turns only. Refused turns count towards the 12 as well.
                    if (turns == 12) {  // the racks are full
                        matchId = NewMatch(c, a, b);
                        turns = 0;
                    }
                    core::Game game = GameOf(c, a, matchId);
                    // `mover` refers to `a` or `b` itself, which is why comparing addresses below
                    // tells whether the record must be read again as the other player.
                    const Player& mover = *game.whosTurn == a.id ? a : b;
                    const Json drawn = Ok(c.Post(Script("update/revealTiles", {{"matchId", matchId}, {"count", 1}}), mover.session),
                                          "revealTiles");
                    if (&mover != &a) game = GameOf(c, mover, matchId);
                    // Each argument is itself JSON text inside a string: an id p1 is sent as "p1"
                    // with its quotes, which are escaped when the body is dumped.
                    const Json args = {{"playerId", Json(mover.id).dump()}, {"ownerId", Json(*game.owner).dump()},
                                       {"matchId", Json(matchId).dump()},
                                       {"gameData", core::ToJsonText(Pass(game, drawn["data"]["response"]["@revealedTiles"][0]))}};
                    double ms = 0;
                    auto answer = c.Post(Script("update/takeTurn", args), mover.session, &ms);
                    mine.push_back(ms);
                    if (answer.first != 200) ++refused;
                    ++turns;
                }
            });
        }
        for (int r = 0; r < readers; ++r) {
            client("read/getGameData", [&, r](Connection& c, std::vector<double>& mine, int& refused) {
                // Readers share the pairs in turn: with 8 pairs, readers 3 and 11 both read the
                // first match of pair 3. They stay on it after the turns client has moved to a
                // fresh one.
                const Player& a = players[static_cast<std::size_t>(r % pairs)].first;
                const Json body = Script("read/getGameData", {{"playerId", a.id}, {"ownerId", ""}, {"matchId", matches[static_cast<std::size_t>(r % pairs)]}});
                while (!stop) {
                    double ms = 0;
                    if (c.Post(body, a.session, &ms).first != 200) ++refused;
                    mine.push_back(ms);
                }
            });
        }
        client("read/getLeaderboard", [&](Connection& c, std::vector<double>& mine, int& refused) {
            const Player& a = players[0].first;
            const Json body = Script("read/getLeaderboard", {{"leaderboardId", "weekRank"}});
            while (!stop) {
                double ms = 0;
                if (c.Post(body, a.session, &ms).first != 200) ++refused;
                mine.push_back(ms);
            }
        });
        client("anonymous sign-up", [&](Connection& c, std::vector<double>& mine, int& refused) {
            // The counter gives every call an external id not used before, so each one asks for a
            // new account.
            for (int n = 0; !stop; ++n) {
                double ms = 0;
                const Json body = Body("authentication", "AUTHENTICATE",
                                       {{"authenticationType", "Anonymous"}, {"externalId", "tail-new-" + std::to_string(n) + "-" + tag},
                                        {"profileId", ""}, {"forceCreate", true}});
                if (c.Post(body, "", &ms).first != 200) ++refused;
                mine.push_back(ms);
            }
        });
        client("password sign-in (hashing)", [&](Connection& c, std::vector<double>& mine, int& refused) {
            const Json body = Body("authentication", "AUTHENTICATE",
                                   {{"authenticationType", "Universal"}, {"externalId", "tail-nobody"},
                                    {"authenticationToken", "not-the-password"}});
            while (!stop) {
                double ms = 0;
                const int status = c.Post(body, "", &ms).first;
                if (status != 403 && status != 401) ++refused;  // a wrong password is the expected answer
                mine.push_back(ms);
            }
        });
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        // Clients look at `stop` between calls, so a call under way is finished and counted. After
        // the joins no thread writes to `times`, and it can be read without its lock.
        for (auto& t : clients) t.join();
        std::printf("| call | calls | /s | p50 ms | p99 ms | p99.9 ms | max ms | not answered as expected |\n|---|---|---|---|---|---|---|---|\n");
        for (auto& [kind, ms] : times.ms) {
            std::sort(ms.begin(), ms.end());
            // Takes the value at position q * n of the sorted times, rounded down. With 200 calls,
            // p50 is at index 100, p99 at 198 and p99.9 at 199, which is also the maximum.
            auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
            // The rate divides by the requested seconds. For turns that span includes the untimed
            // reads, reveals and new matches, so the figure is the pace reached, not the inverse
            // of the call time.
            std::printf("| %s | %zu | %.0f | %.2f | %.2f | %.2f | %.2f | %d |\n", kind.c_str(), ms.size(),
                        static_cast<double>(ms.size()) / seconds, at(0.5), at(0.99), at(0.999), ms.empty() ? 0.0 : ms.back(),
                        times.refused[kind]);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "http_tail: " << e.what() << "\n";
        return 1;
    }
}
