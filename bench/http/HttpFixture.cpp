// Prepares a running service for the HTTP benchmarks (bench/http/run.sh): two players signed up
// over HTTP with a running match between them, and, when asked, a crowd of players straight in
// the database, each with a row on every board's current period, the first player ranked last.
// Writes into the output folder:
//   reply.json        the body of the first player's "read/getGameData" answer (for nginx)
//   gamedata.lua      wrk: that call, signed in as the first player
//   leaderboard.lua   wrk: "read/getLeaderboard" of the last-ranked player
//   initial.lua       wrk: "read/getInitialDataNew" of the last-ranked player
//   search.lua        wrk: "read/searchPlayers" for three letters found in many names
//   signin.lua        wrk: a password sign-in with a wrong password (the full hashing cost)
//
//   http_fixture --port P --out DIR [--db URL --players N]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "server/scripts/Leaderboards.h"
#include "server/store/Store.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using Json = nlohmann::ordered_json;

struct Options {
    int port = 0;
    std::string out;
    std::string db;
    int players = 0;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--port") o.port = std::stoi(value);
        else if (name == "--out") o.out = value;
        else if (name == "--db") o.db = value;
        else if (name == "--players") o.players = std::stoi(value);
        else throw std::runtime_error("unknown option " + name);
    }
    if (o.port == 0 || o.out.empty()) throw std::runtime_error("usage: http_fixture --port P --out DIR [--db URL --players N]");
    if (o.players > 0 && o.db.empty()) throw std::runtime_error("--players needs --db");
    return o;
}

Json Body(const std::string& service, const std::string& operation, const Json& data) {
    return {{"service", service}, {"operation", operation}, {"data", data}};
}

Json Script(const std::string& name, const Json& data) {
    return Body("script", "RUN", {{"scriptName", name}, {"scriptData", data}});
}

// One call on a connection of its own; returns the answer's body text.
std::string Post(int port, const Json& body, const std::string& session = "") {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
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
    if (res.result_int() != 200)
        throw std::runtime_error(body.dump() + " answered " + std::to_string(res.result_int()) + ": " + res.body());
    return res.body();
}

struct Player {
    std::string id, session;
};

Player SignUp(int port, const std::string& installation, const std::string& name) {
    const Json signIn = Json::parse(Post(port, Body("authentication", "AUTHENTICATE",
                                                    {{"authenticationType", "Anonymous"},
                                                     {"externalId", installation},
                                                     {"profileId", ""},
                                                     {"forceCreate", true}})));
    Player p{signIn["data"]["profileId"], signIn["data"]["sessionId"]};
    Post(port, Script("create/createPlayerData", {{"jsondata", Json{{"userName", name}}.dump()}}), p.session);
    return p;
}

// A wrk script sending `body` as a POST to the call address.
void WriteLua(const std::filesystem::path& path, const Json& body, const std::string& session) {
    std::ofstream out(path);
    auto quoted = [](const std::string& text) { return Json(text).dump(); };  // a JSON string is a Lua string here
    out << "wrk.method = \"POST\"\n"
        << "wrk.path = \"/api/v1/call\"\n"
        << "wrk.headers[\"Content-Type\"] = \"application/json\"\n";
    if (!session.empty()) out << "wrk.headers[\"Authorization\"] = " << quoted("Bearer " + session) << "\n";
    out << "wrk.body = " << quoted(body.dump()) << "\n";
}

// `players` players with random eight-letter names and a row on every board's current period;
// `last` gets the lowest score on each.
void Fill(const std::string& url, int players, const std::string& last) {
    auto db = server::store::Database::Open(url);
    std::mt19937 random(1);
    const auto now = std::chrono::system_clock::now();
    db->Transact([&](server::store::Tx& tx) {
        for (int i = 0; i < players; ++i) {
            std::string name;
            for (int c = 0; c < 8; ++c) name += static_cast<char>('a' + random() % 26);
            const std::string id = "bulk" + std::to_string(i);
            tx.Exec("INSERT INTO qb_players (player_id, entity_id, version, data, name, name_lower, picture, "
                    "country, language, division) VALUES ($1, $2, 1, $3, $4, $4, '', 'dk', 'da', 0)",
                    {id, "e" + id, Json{{"userName", name}}.dump(), name});
            for (const auto& board : server::scripts::Leaderboards::Boards())
                tx.Exec("INSERT INTO qb_leaderboard (board, period, player_id, score, updated_at) VALUES ($1, $2, $3, $4, $5)",
                        {board, server::scripts::Leaderboards::PeriodKey(board, now), id,
                         static_cast<std::int64_t>(random() % 5000), static_cast<std::int64_t>(i)});
        }
        for (const auto& board : server::scripts::Leaderboards::Boards())
            tx.Exec("INSERT INTO qb_leaderboard (board, period, player_id, score, updated_at) VALUES ($1, $2, $3, -1, 0) "
                    "ON CONFLICT (board, period, player_id) DO UPDATE SET score = -1",
                    {board, server::scripts::Leaderboards::PeriodKey(board, now), last});
    });
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options o = Parse(argc, argv);
        const std::filesystem::path out(o.out);
        std::filesystem::create_directories(out);
        const std::string tag = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        const Player ann = SignUp(o.port, "bench-ann-" + tag, "Bench Ann");
        const Player ben = SignUp(o.port, "bench-ben-" + tag, "Bench Ben");
        Post(o.port, Script("read/getRandomGame", {{"playerId", ann.id}}), ann.session);
        const Json joined = Json::parse(Post(o.port, Script("read/getRandomGame", {{"playerId", ben.id}}), ben.session));
        const std::string matchId = joined["data"]["response"]["game"]["challengeId"];
        const Json gameData = Script("read/getGameData", {{"playerId", ann.id}, {"ownerId", ""}, {"matchId", matchId}});
        std::ofstream(out / "reply.json", std::ios::binary) << Post(o.port, gameData, ann.session);
        WriteLua(out / "gamedata.lua", gameData, ann.session);

        if (o.players > 0) Fill(o.db, o.players, ann.id);
        WriteLua(out / "leaderboard.lua", Script("read/getLeaderboard", {{"leaderboardId", "weekRank"}}), ann.session);
        WriteLua(out / "initial.lua", Script("read/getInitialDataNew", {{"playerId", ann.id}}), ann.session);
        WriteLua(out / "search.lua", Script("read/searchPlayers", {{"q", "abc"}}), ann.session);
        WriteLua(out / "signin.lua",
                 Body("authentication", "AUTHENTICATE",
                      {{"authenticationType", "Universal"}, {"externalId", "bench-nobody"},
                       {"authenticationToken", "not-the-password"}}),
                 "");
        std::cout << "match " << matchId << ", " << std::filesystem::file_size(out / "reply.json")
                  << " reply bytes, " << o.players << " players on the boards\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "http_fixture: " << e.what() << "\n";
        return 1;
    }
}
