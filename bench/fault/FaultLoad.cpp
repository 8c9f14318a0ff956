// The players of the fault benchmark (bench/fault/run.sh): N players sign up through the
// balancer, pair into N/2 random matches and pass in turn, each holding a real-time socket
// through the balancer that it opens again when it drops (0.5 s doubling, as the app does).
// The player who waits for a move waits for its frame, or for a sign that frames were lost
// (the socket came back, or the service's RESYNC frame) and then reads the match again, as the
// app does; a wait that neither ends within 15 s is a stall.
//
//   fault_load --port FRONT [--players 200] [--seconds 20] [--think-ms 1000] [--label TEXT]
//
// Prints one line: calls by outcome, the longest wait of a call, turns acknowledged, frames
// expected / received / missed and caught up by a re-read, stalls, and acknowledged turns lost
// (each player's rack holds one tile more for each pass of its that the service acknowledged;
// read back from the service at the end).

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::uint16_t gPort = 0;
std::atomic<bool> gStop{false};

struct Stats {
    std::mutex mutex;
    std::map<std::string, long> outcomes;  // "200", "503/50302", "network", ...
    double longestMs = 0;
    long acknowledged = 0, expectedFrames = 0, receivedFrames = 0, missed = 0, caughtUp = 0, stalls = 0;
    void Call(const std::string& outcome, double ms) {
        std::lock_guard lock(mutex);
        ++outcomes[outcome];
        longestMs = std::max(longestMs, ms);
    }
} gStats;

struct Reply {
    int status = 0;  // 0: no answer (the connection failed or broke)
    Json body;
};

// One call on a connection of its own, as a simple client; counted by outcome.
Reply Post(const Json& body, const std::string& session, bool count = true) {
    const auto started = Clock::now();
    Reply reply;
    try {
        net::io_context ioc;
        beast::tcp_stream stream(ioc);
        stream.expires_after(30s);
        stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), gPort));
        http::request<http::string_body> req{http::verb::post, "/api/v1/call", 11};
        req.set(http::field::host, "127.0.0.1");
        req.set(http::field::content_type, "application/json");
        if (!session.empty()) req.set(http::field::authorization, "Bearer " + session);
        req.body() = body.dump();
        req.prepare_payload();
        http::write(stream, req);
        beast::flat_buffer buffer;
        http::response<http::string_body> res;
        http::read(stream, buffer, res);
        reply.status = res.result_int();
        reply.body = Json::parse(res.body(), nullptr, false);
        beast::error_code ec;
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    } catch (const std::exception&) {
        reply.status = 0;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    if (count) {
        std::string outcome = reply.status == 0 ? "network" : std::to_string(reply.status);
        if (reply.status >= 400 && reply.body.is_object() && reply.body.contains("reason_code"))
            outcome += "/" + reply.body["reason_code"].dump();
        gStats.Call(outcome, ms);
    }
    return reply;
}

Reply Script(const std::string& session, const std::string& name, const Json& data) {
    return Post({{"service", "script"}, {"operation", "RUN"}, {"data", {{"scriptName", name}, {"scriptData", data}}}},
                session);
}

// What a player's socket tells the waiting player.
struct Inbox {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, int> turns;  // SUBMIT_TURN frames by match
    long resyncs = 0;                  // RESYNC frames and reconnections
};

struct Player {
    std::string id, session;
    Inbox inbox;
    std::thread reader;
    std::mutex socketMutex;
    int socket = -1;  // the open socket's descriptor, shut down from outside at the end
};

// Holds the player's real-time socket open until the end, opening it again when it drops.
void ReadFrames(Player& p) {
    double backoff = 0.5;
    bool first = true;
    while (!gStop) {
        try {
            net::io_context ioc;
            websocket::stream<beast::tcp_stream> ws(ioc);
            beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), gPort));
            ws.set_option(websocket::stream_base::decorator(
                [&](websocket::request_type& req) { req.set(http::field::authorization, "Bearer " + p.session); }));
            ws.handshake("127.0.0.1", "/api/v1/rtt");
            if (!first) {
                std::lock_guard lock(p.inbox.mutex);
                ++p.inbox.resyncs;  // frames sent while it was away are lost: the app reads again
                p.inbox.changed.notify_all();
            }
            first = false;
            backoff = 0.5;
            beast::get_lowest_layer(ws).expires_never();
            {
                std::lock_guard lock(p.socketMutex);
                p.socket = beast::get_lowest_layer(ws).socket().native_handle();
            }
            for (;;) {
                beast::flat_buffer buffer;
                beast::error_code ec;
                ws.read(buffer, ec);
                if (ec) {
                    std::lock_guard lock(p.socketMutex);
                    p.socket = -1;
                    break;
                }
                const Json frame = Json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
                std::lock_guard lock(p.inbox.mutex);
                if (frame.value("operation", "") == "SUBMIT_TURN") {
                    ++p.inbox.turns[frame["data"].value("matchId", "")];
                } else if (frame.value("operation", "") == "RESYNC") {
                    ++p.inbox.resyncs;
                }
                p.inbox.changed.notify_all();
            }
        } catch (const std::exception&) {
        }
        if (gStop) return;
        std::this_thread::sleep_for(std::chrono::duration<double>(backoff));
        backoff = std::min(backoff * 2, 8.0);
    }
}

// The client's side of a pass: the revealed tile goes to the first free rack place.
Json PassOf(Json game) {
    std::vector<bool> taken(20);
    for (const auto& tile : game["playerTiles"]) {
        const std::string text = tile;
        taken[static_cast<std::size_t>(std::stoi(text.substr(0, text.find(','))))] = true;
    }
    const auto place = std::find(taken.begin(), taken.end(), false) - taken.begin();
    game["playerTiles"].push_back(std::to_string(place) + "," + game["bagTiles"][0].get<std::string>());
    game["bagTiles"] = Json::array();
    game["oldBoardTiles"] = game["boardTiles"];
    game["newTiles"] = Json::array();
    game["lastMove"] = "2";
    return game;
}

struct Match {
    std::string id;
    Player* players[2];
    std::map<std::string, long> acknowledged;  // passes the service acknowledged, by player id
    std::map<std::string, std::size_t> firstRack;
};

std::optional<Json> View(Player& p, const Match& m) {
    Reply r = Script(p.session, "read/getGameData", {{"playerId", p.id}, {"ownerId", ""}, {"matchId", m.id}});
    if (r.status != 200) return std::nullopt;
    return r.body["data"]["response"]["@thisMatch"];
}

void Play(Match& m, int thinkMs) {
    for (Player* p : m.players) {
        while (!gStop) {
            if (auto v = View(*p, m)) {
                m.firstRack[p->id] = (*v)["playerTiles"].size();
                break;
            }
        }
    }
    while (!gStop) {
        auto v = View(*m.players[0], m);
        if (!v) continue;
        Player& mover = (*v)["whosTurn"] == m.players[0]->id ? *m.players[0] : *m.players[1];
        Player& waiter = &mover == m.players[0] ? *m.players[1] : *m.players[0];
        std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
        if (gStop) return;
        if (auto before = View(mover, m); before && (*before)["playerTiles"].size() >= 20) return;
        if (Script(mover.session, "update/revealTiles", {{"matchId", m.id}, {"count", 1}}).status != 200) continue;
        auto mine = View(mover, m);
        if (!mine) continue;
        // A rack of 20 cannot draw: the match has served (about 12 passes).
        if ((*mine)["playerTiles"].size() >= 20) return;
        if ((*mine)["bagTiles"].empty()) continue;
        const Json pass = PassOf(*mine);
        long turnsBefore, resyncsBefore;
        {
            std::lock_guard lock(waiter.inbox.mutex);
            turnsBefore = waiter.inbox.turns[m.id];
            resyncsBefore = waiter.inbox.resyncs;
        }
        Reply turn = Script(mover.session, "update/takeTurn",
                            {{"playerId", mover.id}, {"ownerId", pass["owner"]}, {"matchId", m.id}, {"gameData", pass.dump()}});
        if (turn.status != 200) continue;
        ++m.acknowledged[mover.id];
        {
            std::lock_guard lock(gStats.mutex);
            ++gStats.acknowledged;
            ++gStats.expectedFrames;
        }
        // The waiting player learns of the move from its frame, or reads again after a sign of
        // lost frames; otherwise it would wait on.
        std::unique_lock lock(waiter.inbox.mutex);
        const bool told = waiter.inbox.changed.wait_for(lock, 15s, [&] {
            return waiter.inbox.turns[m.id] > turnsBefore || waiter.inbox.resyncs > resyncsBefore || gStop;
        });
        const bool framed = waiter.inbox.turns[m.id] > turnsBefore;
        lock.unlock();
        std::lock_guard statsLock(gStats.mutex);
        if (framed) {
            ++gStats.receivedFrames;
        } else if (told && !gStop) {
            ++gStats.missed;
            ++gStats.caughtUp;  // the re-read at the top of the loop shows the move
        } else if (!gStop) {
            ++gStats.missed;
            ++gStats.stalls;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int players = 200, seconds = 20, thinkMs = 1000;
    std::string label = "run";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--port") gPort = static_cast<std::uint16_t>(std::stoi(value));
        else if (key == "--players") players = std::stoi(value);
        else if (key == "--seconds") seconds = std::stoi(value);
        else if (key == "--think-ms") thinkMs = std::stoi(value);
        else if (key == "--label") label = value;
    }
    if (gPort == 0 || players < 2) {
        std::cerr << "usage: fault_load --port FRONT [--players N] [--seconds S] [--think-ms T] [--label L]\n";
        return 2;
    }
    static long installation = std::chrono::system_clock::now().time_since_epoch().count();
    std::vector<std::unique_ptr<Player>> all;
    for (int i = 0; i < players; ++i) {
        auto p = std::make_unique<Player>();
        for (;;) {
            Reply r = Post({{"service", "authentication"},
                            {"operation", "AUTHENTICATE"},
                            {"data",
                             {{"authenticationType", "Anonymous"},
                              {"externalId", "fault-" + std::to_string(installation) + "-" + std::to_string(i)},
                              {"forceCreate", true}}}},
                           "", false);
            if (r.status == 200) {
                p->id = r.body["data"]["profileId"];
                p->session = r.body["data"]["sessionId"];
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        Script(p->session, "read/getInitialDataNew", {{"playerId", p->id}});
        all.push_back(std::move(p));
    }
    std::vector<Match> matches;
    for (int i = 0; i + 1 < players; i += 2) {
        Script(all[i]->session, "read/getRandomGame", {{"playerId", all[i]->id}});
        Reply joined = Script(all[i + 1]->session, "read/getRandomGame", {{"playerId", all[i + 1]->id}});
        if (joined.status != 200) continue;
        const Json game = joined.body["data"]["response"]["game"];
        if (!game.is_object()) continue;
        matches.push_back(Match{game.value("challengeId", ""), {all[i].get(), all[i + 1].get()}, {}, {}});
    }
    for (auto& p : all) p->reader = std::thread([&p] { ReadFrames(*p); });
    std::this_thread::sleep_for(1s);  // every socket open
    {
        std::lock_guard lock(gStats.mutex);
        gStats.outcomes.clear();
        gStats.longestMs = 0;
    }
    std::cout << "fault-load: " << matches.size() << " matches playing" << std::endl;
    std::vector<std::thread> drivers;
    for (auto& m : matches) drivers.emplace_back([&m, thinkMs] { Play(m, thinkMs); });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    gStop = true;
    for (auto& p : all) {
        std::lock_guard lock(p->inbox.mutex);
        p->inbox.changed.notify_all();
    }
    for (auto& p : all) {
        std::lock_guard lock(p->socketMutex);
        if (p->socket >= 0) ::shutdown(p->socket, SHUT_RDWR);
    }
    for (auto& d : drivers) d.join();
    for (auto& p : all) p->reader.join();

    // Every acknowledged pass must be in the stored match: the mover's rack holds its tile.
    long lost = 0, extra = 0;
    for (auto& m : matches) {
        for (Player* p : m.players) {
            if (!m.firstRack.count(p->id)) continue;  // never got to play
            std::optional<Json> v;
            for (int attempt = 0; attempt < 50 && !v; ++attempt) {
                v = View(*p, m);
                if (!v) std::this_thread::sleep_for(100ms);
            }
            if (!v) continue;
            const long stored = static_cast<long>((*v)["playerTiles"].size()) - static_cast<long>(m.firstRack[p->id]);
            const long acked = m.acknowledged[p->id];
            if (stored < acked) lost += acked - stored;
            if (stored > acked) extra += stored - acked;
        }
    }
    std::lock_guard lock(gStats.mutex);
    long calls = 0, failed = 0;
    std::string outcomes;
    for (const auto& [outcome, n] : gStats.outcomes) {
        calls += n;
        if (outcome != "200") failed += n;
        outcomes += (outcomes.empty() ? "" : ", ") + outcome + ": " + std::to_string(n);
    }
    std::printf("| %s | %ld | %ld failed (%s) | %.0f ms | %ld | %ld / %ld | %ld missed, %ld caught up, %ld stalled | %ld | %ld |\n",
                label.c_str(), calls, failed, outcomes.c_str(), gStats.longestMs, gStats.acknowledged,
                gStats.receivedFrames, gStats.expectedFrames, gStats.missed, gStats.caughtUp, gStats.stalls, lost, extra);
    return 0;
}
