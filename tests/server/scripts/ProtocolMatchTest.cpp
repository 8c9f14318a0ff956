// Whole matches between two signed-in players through the real service on 127.0.0.1: every
// step goes over HTTP and every event arrives on the players' real-time sockets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <future>
#include <memory>
#include <regex>
#include <set>

#include "ProtocolClient.h"
#include "tests/server/support/ScriptPlayer.h"
#include "core/Game.h"
#include "core/TimeStamps.h"
#include "server/match/Match.h"
#include "core/Tiles.h"
#include "server/match/Dealer.h"
#include "server/scripts/MatchStore.h"
#include "server/scripts/ScriptEnv.h"
#include "server/service/GameScripts.h"
#include "server/service/Service.h"
#include "server/store/Store.h"

namespace server::scripts::testing {
namespace {

using Player = server::testing::ScriptPlayer;

// On a SQLite file, and on a fresh PostgreSQL schema when QUIBBIX_TEST_PG is set.
class ProtocolMatches : public ::testing::TestWithParam<store::Engine> {
protected:
    // Starts a real service on a folder of its own, and for PostgreSQL a schema of its own, so
    // that test runs don't share data. Listening on port 0 lets the system choose a free port,
    // which Start returns. The scripts are registered before Start, so the first request already
    // finds them. A skip leaves before service_ is created, which is why TearDown checks it for
    // null.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("quibbix-protocol-" + store::AccountStore::NewId());
        std::filesystem::create_directories(folder_);
        ServiceConfig config;
        config.listen = "127.0.0.1:0";
        config.dataDir = folder_.string();
        // SQLite is the default and is overwritten below for PostgreSQL. Only that branch fills
        // schema_, and TearDown takes a filled schema_ as the sign that there is a schema to drop.
        config.databaseUrl = "sqlite:" + (folder_ / "game.db").string();
        if (GetParam() == store::Engine::Postgres) {
            const char* pg = std::getenv("QUIBBIX_TEST_PG");
            if (!pg || !*pg) GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
            config.databaseUrl = pg;
            schema_ = "test_" + store::AccountStore::NewId();
            config.databaseSchema = schema_;
        }
        config.threads = 4;
        // 8 << 20 is 8,388,608 bytes, 8 MiB for a password hash.
        config.passwordHash.memLimitBytes = 8 << 20;
        // The service takes its time from nowMs_, so a test lets hours pass by adding to it. The
        // value is atomic because the service's threads read it while the test changes it.
        config.clock = [this] { return nowMs_.load(); };
        service_ = std::make_unique<Service>(config);
        RegisterGameScripts(service_->Scripts());
        port_ = service_->Start();
    }

    // The order matters. The sockets close while the server still runs, the schema is dropped
    // while the service still has its database open, and the folder goes last because it holds the
    // SQLite file the service uses. TearDown also runs after a skip, when the folder exists but
    // the service does not.
    void TearDown() override {
        ann_.rtt.reset();
        ben_.rtt.reset();
        if (service_ && service_->Running() && !schema_.empty())
            service_->Db().Transact([&](store::Tx& tx) { tx.ExecScript("DROP SCHEMA \"" + schema_ + "\" CASCADE"); });
        if (service_) service_->Stop();
        service_.reset();
        std::filesystem::remove_all(folder_);
    }

    Player SignUp(const std::string& name, const std::string& language) {
        return server::testing::SignUpPlayer(port_, name, language);
    }

    // Keeps the HTTP status beside the body, for the tests that expect a refusal; Run is for calls
    // that must succeed.
    Reply RunRaw(const Player& p, const std::string& script, const Json& data) {
        auto reply = server::testing::RunScript(port_, p.session, script, data);
        return {reply.status, reply.json()};
    }

    // The status check is not fatal: a refused call is reported with its body and the test goes on
    // with whatever the answer holds.
    Json Run(const Player& p, const std::string& script, const Json& data = Json::object()) {
        Reply r = RunRaw(p, script, data);
        EXPECT_EQ(r.status, 200) << script << ": " << r.body.dump();
        return r.body["data"]["response"];
    }

    // Reads the match as p's client does. The hidden tile check is built in, so a test that loads
    // a game also checks what that player was shown.
    core::Game Load(const Player& p, const std::string& matchId) {
        auto raw = server::testing::RunScript(port_, p.session, "read/getGameData",
                                              {{"playerId", p.id}, {"ownerId", ""}, {"matchId", matchId}});
        EXPECT_EQ(raw.status, 200) << raw.body;
        // Written straight to text, the answer is byte for byte what the document tree dumps.
        EXPECT_EQ(raw.body, raw.json().dump());
        Json game = raw.json()["data"]["response"]["@thisMatch"];
        ExpectShowsNoHiddenTile(p, matchId, game);
        return core::GameFromJson(game);
    }

    // Each member of update/takeTurn is itself a JSON text, so an id m1 travels as "m1" with its
    // quotes. The game must carry owner and challengeId, as one from Load does, because both are
    // dereferenced here.
    Reply Submit(const Player& p, const core::Game& game) {
        return RunRaw(p, "update/takeTurn",
                      {{"playerId", Json(p.id).dump()},
                       {"ownerId", Json(*game.owner).dump()},
                       {"matchId", Json(*game.challengeId).dump()},
                       {"gameData", core::ToJsonText(game)}});
    }

    // The rank points of the sign-in's data; "read/getRankPoints" (what a lobby asks when a match
    // ends) must give the same.
    Json RankPoints(const Player& p) {
        Json points = Run(p, "read/getInitialDataNew", {{"playerId", p.id}})["@rankPoints"];
        EXPECT_EQ(Run(p, "read/getRankPoints", Json::object())["@rankPoints"], points);
        return points;
    }

    // Reads the full match past any player's view, bag and both racks included. The match must
    // exist, because the result of the load is dereferenced unchecked.
    match::Match Stored(const std::string& matchId) {
        return service_->Db().Transact([&](store::Tx& tx) { return MatchStore::Load(tx, matchId)->match; });
    }

    // Everything `p` is shown (a reply, a frame, a record) may name only tiles of p's own rack,
    // of the board (now, before the last move, laid by it) and those revealed to p for the draw
    // in progress.
    void ExpectShowsNoHiddenTile(const Player& p, const std::string& matchId, const Json& shown) {
        // This is the match as it stands now, not as it was when the answer or frame was made. A
        // frame therefore has to be checked before a later move changes the racks and the board.
        const match::Match m = Stored(matchId);
        std::set<int> visible;
        auto add = [&visible](const auto& tiles) {
            for (const auto& tile : tiles) visible.insert(tile.id);
        };
        add(m.board);
        add(m.oldBoard);
        add(m.newTiles);
        add(m.Player(p.id)->rack);
        // Tiles revealed for a draw may be seen only by the player to move; in the other player's
        // answers they count as hidden.
        if (m.nextPlayer == p.id) add(m.RevealedTiles());
        // Matches a tile with its place, "16,0,1,1", and one without, "1,1,10". In both the last
        // number is the tile's id, here 1 and 10, so the text after the last comma is enough to
        // look it up.
        static const std::regex tileText(R"(\d+,\d+,\d+(,\d+)?)");
        // Held in a std::function so that it can call itself for nested values. Looping over an
        // object visits its values and not its keys.
        std::function<void(const Json&)> scan = [&](const Json& j) {
            if (j.is_string()) {
                const std::string& text = j.get_ref<const std::string&>();
                if (std::regex_match(text, tileText)) {
                    EXPECT_TRUE(visible.count(std::stoi(text.substr(text.rfind(',') + 1))))
                        << p.name << " was shown the hidden tile " << text << " in " << shown.dump();
                }
            }
            if (j.is_structured())
                for (const auto& item : j) scan(item);
        };
        scan(shown);
    }

    // Hands the value back after the check, so it can be wrapped around a call inside an
    // expression.
    Json Shown(const Player& p, const std::string& matchId, Json shown) {
        ExpectShowsNoHiddenTile(p, matchId, shown);
        return shown;
    }

    // The match still holds the 106 dealt tiles, each once.
    void ExpectAllTilesOnce(const std::string& matchId) {
        const match::Match m = Stored(matchId);
        // A multiset keeps duplicates, so its size shows a lost or an added tile, while the size
        // of the plain set shows a repeated one: 105 different tiles with one twice gives 106 and
        // 105. oldBoard and newTiles are left out because they repeat tiles counted elsewhere.
        std::multiset<int> ids;
        auto add = [&ids](const auto& tiles) {
            for (const auto& tile : tiles) ids.insert(tile.id);
        };
        add(m.bag);
        add(m.board);
        add(m.players[0].rack);
        add(m.players[1].rack);
        EXPECT_EQ(ids.size(), 106u);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 106u);
    }

    // A frame that never came is null and passes the tile check, since there is nothing in it to
    // scan. Callers therefore have to assert that the frame is not null.
    Json NextFrame(Player& p, const std::string& operation, const std::string& matchId) {
        Json frame = p.rtt->NextMatchEvent(operation);
        ExpectShowsNoHiddenTile(p, matchId, frame);
        return frame;
    }

    // The game as `p` sees it after asking for `count` tiles (when count > 0).
    core::Game Reveal(const Player& p, const std::string& matchId, int count) {
        Json revealed = Shown(p, matchId, Run(p, "update/revealTiles", {{"matchId", matchId}, {"count", count}}));
        EXPECT_EQ(revealed["@revealedTiles"].size(), static_cast<size_t>(count));
        core::Game game = Load(p, matchId);
        // A later read must show the same revealed tiles in the same order. DrawInto depends on
        // that, as it hands them out from the front.
        EXPECT_EQ(Json(*game.bagTiles), revealed["@revealedTiles"]);
        return game;
    }

    // The client's side of a pass: the revealed tile goes to the first free rack place.
    core::Game Pass(const Player& p, const std::string& matchId) { return DrawInto(Reveal(p, matchId, 1), {}); }

    // Gives back the first two rack tiles and draws two in their places, plus one as a pass does.
    core::Game Exchange(const Player& p, const std::string& matchId) {
        // Three tiles are asked for: two to replace those given back and one for the draw that
        // ends the turn.
        core::Game g = Reveal(p, matchId, 3);
        // swaps is a running total kept as text, so "0" becomes "2" after this exchange.
        g.swaps = std::to_string(std::stoi(*g.swaps) + 2);
        g = DrawInto(g, {(*g.playerTiles)[0], (*g.playerTiles)[1]});
        // Has to come after DrawInto, which marks the move as a pass by setting "2".
        g.lastMove = "3";
        return g;
    }

    // Plays the client's part of a draw on a copy of the game. The drawn tiles are used from the
    // front: one for each tile given back, in that tile's place, then one more for the first free
    // place. bagTiles must therefore hold at least one tile more than givenBack, and every tile in
    // givenBack must be on the rack.
    static core::Game DrawInto(core::Game g, const std::vector<std::string>& givenBack) {
        std::vector<std::string> drawn = *g.bagTiles;
        for (const auto& old : givenBack) {
            // The new text is the old place followed by the drawn tile: "3,1,5,20" replaced by
            // "2,7,33" becomes "3,2,7,33".
            auto it = std::find(g.playerTiles->begin(), g.playerTiles->end(), old);
            *it = old.substr(0, old.find(',')) + "," + drawn.front();
            drawn.erase(drawn.begin());
        }
        // Marks the rack places in use, 0 to 19, and takes the lowest unused one. A rack on places
        // 0 to 13 gets its new tile on 14, and one with a gap at 5 gets it on 5.
        std::vector<bool> taken(20);
        for (const auto& t : *g.playerTiles) taken[std::stoi(t.substr(0, t.find(',')))] = true;
        int place = static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
        g.playerTiles->push_back(std::to_string(place) + "," + drawn.front());
        // What was revealed now lies on the rack, and nothing was laid: the old board equals the
        // board and there are no new tiles.
        g.bagTiles = std::vector<std::string>{};
        g.oldBoardTiles = g.boardTiles;
        g.newTiles = std::vector<std::string>{};
        g.lastMove = "2";
        return g;
    }

    // Replaces the random deal of a started match by a fixed one: the full set in its own
    // order, 14 tiles each (so the first rack holds red 1 to 13 and the second blue 2 to 13 and
    // more), the rest in the bag.
    void FixDeal(const std::string& matchId) {
        service_->Db().Transact([&](store::Tx& tx) {
            StoredMatch stored = *MatchStore::Load(tx, matchId);
            match::Match m = stored.match;
            std::vector<core::Tile> set = match::FullTileSet();
            for (int seat = 0; seat < 2; ++seat) {
                m.players[seat].rack.clear();
                for (int place = 0; place < 14; ++place) {
                    // Seat 0 takes tiles 0 to 13 of the set and seat 1 tiles 14 to 27, so seat 1's
                    // place 3 holds tile 14 + 3 = 17. The bag starts at 28 and keeps 106 - 28 = 78
                    // tiles.
                    const core::Tile& tile = set[seat * 14 + place];
                    m.players[seat].rack.push_back({place, tile.colour, tile.number, tile.id});
                }
            }
            m.bag.assign(set.begin() + 28, set.end());
            // The match is saved with the next version, while Update is told the version that was
            // loaded. The assertion fails when Update reports that it did not write.
            m.version += 1;
            ASSERT_TRUE(MatchStore::Update(tx, m, stored.version, nowMs_));
        });
    }

    // Other gives the opponent of the player with this id and Named that player. Both return the
    // fixture's own objects, so frames are read from the right socket. An id that is not Ann's is
    // taken as Ben's, so both players must have signed up first.
    Player& Other(const std::string& id) { return id == ann_.id ? ben_ : ann_; }
    Player& Named(const std::string& id) { return id == ann_.id ? ann_ : ben_; }

    std::filesystem::path folder_;
    std::string schema_;
    std::atomic<std::int64_t> nowMs_{1797933600000};  // 2026-12-22 10:00 UTC
    std::unique_ptr<Service> service_;
    std::uint16_t port_ = 0;
    Player ann_, ben_;
};

// Three rack tiles that make a set or a run, in laying order (a joker only between two tiles
// it completes); empty when none.
std::vector<core::PlacedTile> FindThree(const std::vector<std::string>& rack) {
    // Jokers are kept apart because they are tried only when no three ordinary tiles fit. Texts
    // that don't parse as rack tiles are passed over.
    std::vector<core::PlacedTile> tiles, jokers;
    for (const auto& t : rack) {
        auto tile = core::TryParseNamedPlacedTile(t, core::PlaceKind::Rack);
        if (tile) (tile->IsJoker() ? jokers : tiles).push_back(*tile);
    }
    for (size_t a = 0; a < tiles.size(); ++a)
        for (size_t b = 0; b < tiles.size(); ++b)
            for (size_t c = 0; c < tiles.size(); ++c) {
                // Tries every ordered choice of three different tiles, because the result is also
                // the laying order: 6, 4, 5 is rejected and 4, 5, 6 is found.
                if (a == b || b == c || a == c) continue;
                const auto &x = tiles[a], &y = tiles[b], &z = tiles[c];
                bool run = x.colour == y.colour && y.colour == z.colour && y.number == x.number + 1 &&
                           z.number == y.number + 1;
                // Rising colours rule out two tiles of the same colour, which would not make a
                // set.
                bool set = x.number == y.number && y.number == z.number && x.colour < y.colour && y.colour < z.colour;
                if (run || set) return {x, y, z};
            }
    for (const auto& joker : jokers)
        for (const auto& x : tiles)
            for (const auto& z : tiles) {
                // The joker stands for the missing middle number: 4 and 6 of one colour give 4,
                // joker, 6. With two equal numbers of different colours it stands for a third
                // colour.
                bool run = x.colour == z.colour && z.number == x.number + 2;
                bool set = x.number == z.number && x.colour < z.colour;
                if (run || set) return {x, joker, z};
            }
    // Callers have to look at the size before they rely on three tiles.
    return {};
}

// Lays three tiles on an empty row of their own (rows 0, 2, 4, ...).
core::Game Lay(core::Game g, const std::vector<core::PlacedTile>& three, int row) {
    // Copied before the new tiles are added below, so that it holds the board as it was before the
    // move.
    g.oldBoardTiles = g.boardTiles;
    g.newTiles = std::vector<std::string>{};
    for (size_t k = 0; k < three.size(); ++k) {
        const auto& t = three[k];
        // The tile is found by its exact text, which contains its rack place, so it has to be
        // removed before it is given a board place.
        g.playerTiles->erase(std::find(g.playerTiles->begin(), g.playerTiles->end(), core::FormatPlacedTile(t)));
        core::PlacedTile placed = t;
        // Places are counted row by row: row 0 gives 0, 1 and 2, and row 4 starts four full rows
        // further on.
        placed.place = row * core::kBoardColumns + static_cast<int>(k);
        g.boardTiles->push_back(core::FormatPlacedTile(placed));
        g.newTiles->push_back(core::FormatPlacedTile(placed));
    }
    g.lastMove = "1";
    // An empty rack ends the match, so the client reports "closed" instead of "open".
    g.status = g.playerTiles->empty() ? "closed" : "open";
    return g;
}

// Takes one match from the invitation through a pass, an exchange, a lay and another pass to a
// forfeit. mover and waiter swap between the turns: the mover submits and the waiter's socket must
// bring the event.
TEST_P(ProtocolMatches, InvitationThenPassExchangeLayAndForfeit) {
    ann_ = SignUp("Ann", "en");
    ben_ = SignUp("Ben", "da");

    Json invited = Run(ann_, "create/inviteMatch", {{"playerId", ann_.id}, {"oppId", ben_.id}, {"pushMessage", "hi"}});
    EXPECT_EQ(invited["tokens"], Json::array({"Ben-device"}));
    EXPECT_EQ(invited["language"], "da");
    Json created = ben_.rtt->NextMatchEvent("CREATE_MATCH");
    ASSERT_FALSE(created.is_null());
    EXPECT_EQ(created["data"]["from"]["id"], ann_.id);
    EXPECT_EQ(created["data"]["from"]["name"], "Ann");
    EXPECT_EQ(created["data"]["status"]["gameState"], "invite");
    // The script's answer to the sender is not used for the id; the test takes it from the frame
    // that reached Ben.
    const std::string matchId = created["data"]["matchId"];
    Json list = Run(ben_, "read/getPlayerGames2023", {{"playerId", ben_.id}, {"ownerId", ""}, {"matchId", ""}});
    ASSERT_EQ(list["@invitedGames"].size(), 1u);
    EXPECT_EQ(list["@invitedGames"][0]["matchId"], matchId);

    Json accepted = Shown(ben_, matchId, Run(ben_, "update/acceptInvite", {{"ownerId", ann_.id}, {"matchId", matchId}}));
    EXPECT_EQ(accepted["@matchId"], matchId);
    EXPECT_EQ(accepted["@acceptedGame"]["playerStats"][ann_.id]["name"], "Ann");
    EXPECT_TRUE(accepted["@acceptedGame"]["bagTiles"].empty());
    // 106 tiles less two racks of 14 leave 78. The answer gives the number only and names no tile
    // of the bag.
    EXPECT_EQ(accepted["@acceptedGame"]["bagCount"], 78);
    Json summary = NextFrame(ann_, "UPDATE_SUMMARY", matchId);
    ASSERT_FALSE(summary.is_null());
    EXPECT_EQ(summary["data"]["status"]["gameState"], "accepted");
    EXPECT_EQ(summary["data"]["status"]["playerTiles"][ann_.id].size(), 14u);
    // Ann's frame holds her own 14 tiles, while Ben's rack is sent empty and not left out.
    EXPECT_TRUE(summary["data"]["status"]["playerTiles"][ben_.id].empty());
    EXPECT_EQ(Shown(ann_, matchId, Run(ann_, "read/getPlayerGames2023"))["@activeGames"][0]["challengeId"], matchId);
    // Comes after the answers and the frame of the random deal have been checked, because the
    // check compares them with the stored racks. nextPlayer in the summary stays right, since the
    // new deal changes only the racks, the bag and the version.
    FixDeal(matchId);

    // A pass by whoever starts.
    Player* mover = &Named(summary["data"]["status"]["nextPlayer"]);
    Player* waiter = &Other(mover->id);
    ASSERT_EQ(Submit(*mover, Pass(*mover, matchId)).status, 200);
    Json turn = NextFrame(*waiter, "SUBMIT_TURN", matchId);
    ASSERT_FALSE(turn.is_null());
    EXPECT_EQ(turn["data"]["status"]["lastMove"], "2");
    EXPECT_EQ(turn["data"]["status"]["nextPlayer"], waiter->id);
    EXPECT_TRUE(turn["data"]["status"]["playerTiles"][mover->id].empty());
    // 14 dealt tiles and the one drawn. The other player sees an empty list for this rack.
    EXPECT_EQ(Load(*mover, matchId).playerTiles->size(), 15u);
    EXPECT_EQ(Load(*waiter, matchId).oppTiles->size(), 0u);

    // An exchange of two tiles by the other player.
    std::swap(mover, waiter);
    ASSERT_EQ(Submit(*mover, Exchange(*mover, matchId)).status, 200);
    turn = NextFrame(*waiter, "SUBMIT_TURN", matchId);
    ASSERT_FALSE(turn.is_null());
    EXPECT_EQ(turn["data"]["status"]["lastMove"], "3");
    EXPECT_EQ(Load(*mover, matchId).swaps, "2");
    // The pass took one tile and the exchange three, of which two were replaced by those given
    // back: 78 - 1 - 3 + 2 = 76.
    EXPECT_EQ(Load(*mover, matchId).bagCount, 76);
    EXPECT_TRUE(Load(*mover, matchId).bagTiles->empty());
    ExpectAllTilesOnce(matchId);

    // The fixed deal left a run on the first passer's rack: a lay, then another pass.
    std::swap(mover, waiter);
    core::Game game = Load(*mover, matchId);
    auto three = FindThree(*game.playerTiles);
    // Fatal, because Lay with an empty list would send a lay that puts nothing on the board.
    ASSERT_EQ(three.size(), 3u);
    core::Game sent = Lay(game, three, 0);
    Reply reply = Submit(*mover, sent);
    ASSERT_EQ(reply.status, 200) << reply.body.dump() << "\n" << core::ToJsonText(sent);
    turn = NextFrame(*waiter, "SUBMIT_TURN", matchId);
    ASSERT_FALSE(turn.is_null());
    EXPECT_EQ(turn["data"]["status"]["lastMove"], "1");
    // The opponent's frame must bring the laid tiles and the whole board just as they were sent,
    // in the same order.
    EXPECT_EQ(turn["data"]["status"]["newTiles"], *sent.newTiles);
    EXPECT_EQ(turn["data"]["status"]["tableTiles"], *sent.boardTiles);
    EXPECT_EQ(Load(*waiter, matchId).newTiles, sent.newTiles);
    std::swap(mover, waiter);
    ASSERT_EQ(Submit(*mover, Pass(*mover, matchId)).status, 200);
    ASSERT_FALSE(NextFrame(*waiter, "SUBMIT_TURN", matchId).is_null());
    ExpectAllTilesOnce(matchId);

    // Ben gives up, whoever is to move.
    core::Game giveUp = Load(ben_, matchId);
    giveUp.lastMove = "4";
    giveUp.status = "forfeited";
    ASSERT_EQ(Submit(ben_, giveUp).status, 200);
    Json done = NextFrame(ann_, "COMPLETE_MATCH", matchId);
    ASSERT_FALSE(done.is_null());
    EXPECT_EQ(done["data"]["status"]["playerStats"][ann_.id]["status"], "retiredWon");
    EXPECT_EQ(done["data"]["status"]["playerStats"][ben_.id]["status"], "retiredLost");
    EXPECT_EQ(done["data"]["status"]["deletedBy"], ben_.id);
    // A forfeit pays a fixed 50 points whatever is left on the racks, and the same amount counts
    // on all four boards.
    EXPECT_EQ(RankPoints(ann_), Json::parse("[50,50,50,50]"));
    EXPECT_EQ(RankPoints(ben_), Json::parse("[-50,-50,-50,-50]"));
    core::Game late = Load(ann_, matchId);
    late.lastMove = "2";
    EXPECT_EQ(Submit(ann_, late).status, 409) << "the match is over";
    EXPECT_EQ(RunRaw(ann_, "update/revealTiles", {{"matchId", matchId}, {"count", 1}}).status, 409);
    // The lists are checked again after the end: a finished match must not show the opponent's
    // remaining tiles or the bag either.
    Shown(ann_, matchId, Run(ann_, "read/getPlayerGames2023"));
    Shown(ben_, matchId, Run(ben_, "read/getPlayerGames2023"));
    ExpectAllTilesOnce(matchId);
}

// Pairs two players through random matchmaking, refuses moves out of turn, sends one move twice at
// once and finally lets the time run out.
TEST_P(ProtocolMatches, RandomMatchmakingAndOneWinnerOfTwoSimultaneousTurns) {
    ann_ = SignUp("Ann", "en");
    ben_ = SignUp("Ben", "da");
    // With nobody waiting, Ann's call opens a game. Ben's call then finds it and joins, so he gets
    // the match in his answer and Ann hears of it by frame.
    EXPECT_EQ(Run(ann_, "read/getRandomGame", {{"playerId", ann_.id}}), (Json{{"action", "createdGame"}}));
    Json joined = Run(ben_, "read/getRandomGame", {{"playerId", ben_.id}});
    ASSERT_EQ(joined["action"], "joinedGame");
    EXPECT_EQ(joined["game"]["oppId"], ann_.id);
    const std::string matchId = joined["game"]["challengeId"];
    Json summary = NextFrame(ann_, "UPDATE_SUMMARY", matchId);
    ASSERT_FALSE(summary.is_null());
    EXPECT_EQ(summary["data"]["matchId"], matchId);
    EXPECT_EQ(summary["data"]["status"]["gameState"], "accepted");

    Player& mover = Named(summary["data"]["status"]["nextPlayer"]);
    Player& waiter = Other(mover.id);
    // Drawing and submitting are refused with the same reason, so the waiter can neither see a
    // tile nor play one before the turn comes.
    Reply early = RunRaw(waiter, "update/revealTiles", {{"matchId", matchId}, {"count", 1}});
    EXPECT_EQ(early.status, 409);
    EXPECT_EQ(early.body["reason_code"], Reason::NotYourTurn);
    core::Game notYet = Load(waiter, matchId);
    notYet.lastMove = "2";
    early = Submit(waiter, notYet);
    EXPECT_EQ(early.status, 409);
    EXPECT_EQ(early.body["reason_code"], Reason::NotYourTurn);

    // The tile is revealed once, before the threads start, so both submit the identical and so far
    // valid move. The outcome then rests only on how the service handles two at a time.
    core::Game pass = Pass(mover, matchId);
    auto first = std::async(std::launch::async, [&] { return Submit(mover, pass).status; });
    auto second = std::async(std::launch::async, [&] { return Submit(mover, pass).status; });
    std::vector<int> statuses = {first.get(), second.get()};
    // Either thread may win, so the statuses are sorted: exactly one 200 and one 409.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<int>{200, 409}));
    // 15 and not 16: the refused copy must not have drawn a second tile.
    EXPECT_EQ(Load(mover, matchId).playerTiles->size(), 15u);

    // The other player lets the time run out; the sweeper settles the match.
    const std::string leftOver = Load(waiter, matchId).playerTileSum.value();
    // 74 hours are 266,400,000 ms on the fixture's clock, enough for the turn to be overdue.
    nowMs_ += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::hours(74)).count();
    // Run directly, so the test doesn't wait for the task's own schedule.
    service_->RunTask("game/settleOverdueMatches");
    for (Player* p : {&mover, &waiter}) {
        Json done = NextFrame(*p, "COMPLETE_MATCH", matchId);
        ASSERT_FALSE(done.is_null());
        EXPECT_EQ(done["data"]["status"]["playerStats"][p->id]["status"], "ranOut");
    }
    // The player who kept the time gains the tile sum of the one who did not, who loses the same
    // amount. With 57 left over the boards read 57 and -57.
    EXPECT_EQ(RankPoints(mover)[0].dump(), leftOver);
    EXPECT_EQ(RankPoints(waiter)[0].dump(), "-" + leftOver);
    EXPECT_EQ(Run(waiter, "read/getPlayerGames2023")["@activeGames"][0]["status"], "ranOut");
    ExpectAllTilesOnce(matchId);
}

// Stores a match one lay from its end, then follows the result into the boards, the game list and
// the statistics.
TEST_P(ProtocolMatches, EmptyingTheRackWinsAndFeedsBoardsAndStatistics) {
    ann_ = SignUp("Ann", "en");
    ben_ = SignUp("Ben", "da");
    match::Match m;
    m.id = "endgame";
    m.owner = ann_.id;
    m.gameState = "accepted";
    m.nextPlayer = ann_.id;
    // Stamped from the fixture's clock, the same one the service runs on, so that the turn isn't
    // judged by the real date.
    m.nextTurn = core::MoveStamp(core::UtcTime(std::chrono::milliseconds(nowMs_.load())));
    m.lastMove = "1";
    m.saveId = 107;
    using Texts = std::vector<std::string>;
    // The board run lies on places 0 to 2 of row 0, so the lay on row 4 further down doesn't touch
    // it.
    m.board = core::ParsePlacedTiles(Texts{"0,3,9,20", "1,3,10,21", "2,3,11,22"}, core::PlaceKind::Board);
    // Ann holds just red 1, 2 and 3, so laying them empties her rack.
    m.players[0] = {ann_.id, "Ann", "dk", "en", "", {},
                    core::ParsePlacedTiles(Texts{"0,0,1,1", "1,0,2,2", "2,0,3,3"}, core::PlaceKind::Rack)};
    // Ben is left with a 13, a joker (number 0) and a 6. The joker counts 15, which makes 13 + 15
    // + 6 = 34, the points that change hands.
    m.players[1] = {ben_.id, "Ben", "dk", "da", "", {},
                    core::ParsePlacedTiles(Texts{"0,1,13,40", "1,4,0,41", "2,2,6,42"}, core::PlaceKind::Rack)};
    m.bag = core::ParseBagTiles(Texts{"1,1,50", "2,2,51"});
    // Inserted straight into the store, so no invitation or deal takes place and no frames of a
    // start are waiting on the sockets.
    service_->Db().Transact([&](store::Tx& tx) { MatchStore::Insert(tx, m, nowMs_); });

    core::Game game = Load(ann_, "endgame");
    ASSERT_EQ(Submit(ann_, Lay(game, FindThree(*game.playerTiles), 4)).status, 200);
    Json done = ben_.rtt->NextMatchEvent("COMPLETE_MATCH");
    ASSERT_FALSE(done.is_null());
    EXPECT_EQ(done["data"]["status"]["playerStats"][ben_.id]["status"], "closed");
    EXPECT_EQ(done["data"]["status"]["playerStats"][ann_.id]["tileSum"], "0");
    EXPECT_EQ(done["data"]["status"]["playerStats"][ben_.id]["tileSum"], "34");
    EXPECT_EQ(Load(ben_, "endgame").oppTileSum, "0");
    // The turn has already settled the match. This further call to complete it must not count it
    // again, which the 34 points and the single played match below confirm.
    Run(ben_, "update/completeMatch", {{"ownerId", ann_.id}, {"matchId", "endgame"}, {"playerId", ben_.id}});

    EXPECT_EQ(RankPoints(ann_), Json::parse("[34,34,34,34]"));
    EXPECT_EQ(RankPoints(ben_), Json::parse("[-34,-34,-34,-34]"));
    Json board = Run(ben_, "read/getLeaderboard", {{"leaderboardId", "weekRank"}});
    EXPECT_EQ(board["@top100"]["data"]["leaderboard"][0]["playerId"], ann_.id);
    EXPECT_EQ(board["@personal2"]["data"]["leaderboard"][0]["rank"], 2);
    Json games = Run(ann_, "read/getPlayerGames2023")["@activeGames"];
    EXPECT_EQ(games[0]["won"], true);
    EXPECT_EQ(games[0]["points"], 34);

    // The same script is refused with 403 first and answers once the account is an administrator,
    // within the same session.
    Reply refused = RunRaw(ann_, "admin/getStatistics", Json::object());
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body["reason_code"], Reason::NotAllowed);
    service_->Accounts().SetSysAdmin(ann_.id, true);
    Json stats = Run(ann_, "admin/getStatistics");
    EXPECT_EQ(stats["played"], 1);
    // A text with one decimal: 34 points over one match.
    EXPECT_EQ(stats["averagePoints"], "34.0");

    // Part of the name finds nobody, while the whole name is found without regard to case.
    EXPECT_TRUE(Run(ben_, "read/searchPlayers", {{"q", "an"}})["data"]["matches"].empty());
    EXPECT_EQ(Run(ben_, "read/searchPlayers", {{"q", "ANN"}})["data"]["matches"][0]["profileId"], ann_.id);
}

// A call refused because the match ran out has still settled it: both players hear of the ending.
TEST_P(ProtocolMatches, ARefusedDrawOnAnOverdueMatchStillTellsBothPlayersItEnded) {
    ann_ = SignUp("Ann", "en");
    ben_ = SignUp("Ben", "da");
    Run(ann_, "create/inviteMatch", {{"playerId", ann_.id}, {"oppId", ben_.id}, {"pushMessage", "hi"}});
    const std::string matchId = ben_.rtt->NextMatchEvent("CREATE_MATCH")["data"]["matchId"];
    Run(ben_, "update/acceptInvite", {{"ownerId", ann_.id}, {"matchId", matchId}});
    Json summary = ann_.rtt->NextMatchEvent("UPDATE_SUMMARY");
    ASSERT_FALSE(summary.is_null());
    // The draw is made by the player whose turn it is, so the 409 can't be the refusal for moving
    // out of turn.
    Player& mover = Named(summary["data"]["status"]["nextPlayer"]);

    nowMs_ += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::hours(74)).count();
    Reply late = RunRaw(mover, "update/revealTiles", {{"matchId", matchId}, {"count", 1}});
    EXPECT_EQ(late.status, 409) << late.body.dump();
    for (Player* p : {&ann_, &ben_}) {
        Json done = NextFrame(*p, "COMPLETE_MATCH", matchId);
        ASSERT_FALSE(done.is_null()) << p->name << " was not told";
        EXPECT_EQ(done["data"]["status"]["playerStats"][p->id]["status"], "ranOut");
    }
}

// Deleting an account is no way out of a loss: the running match is forfeited to the opponent,
// who is told and paid, and the opponent's finished matches stay listed.
TEST_P(ProtocolMatches, DeletingTheAccountForfeitsItsRunningMatchAndKeepsTheOpponentsHistory) {
    ann_ = SignUp("Ann", "en");
    ben_ = SignUp("Ben", "da");
    // Starts a match and reads its opening frames from both sockets, so the second round doesn't
    // pick up a frame of the first.
    auto start = [&] {
        Run(ann_, "create/inviteMatch", {{"playerId", ann_.id}, {"oppId", ben_.id}, {"pushMessage", "hi"}});
        const std::string id = ben_.rtt->NextMatchEvent("CREATE_MATCH")["data"]["matchId"];
        Run(ben_, "update/acceptInvite", {{"ownerId", ann_.id}, {"matchId", id}});
        EXPECT_FALSE(ann_.rtt->NextMatchEvent("UPDATE_SUMMARY").is_null());
        return id;
    };
    const std::string finished = start();
    core::Game giveUp = Load(ann_, finished);
    giveUp.lastMove = "4";
    giveUp.status = "forfeited";
    ASSERT_EQ(Submit(ann_, giveUp).status, 200);  // Ann lost the first one: -50, Ben +50
    ASSERT_FALSE(ben_.rtt->NextMatchEvent("COMPLETE_MATCH").is_null());
    const std::string running = start();

    // Goes through the general account operation and not a script, so the forfeit must also follow
    // when the request doesn't come from the game's own scripts.
    Reply deleted = PostJson(port_, "/api/v1/call", {{"service", "account"}, {"operation", "DELETE"}, {"data", Json::object()}},
                             ben_.session);
    ASSERT_EQ(deleted.status, 200) << deleted.body.dump();

    Json done = ann_.rtt->NextMatchEvent("COMPLETE_MATCH");
    ASSERT_FALSE(done.is_null()) << "the opponent hears of the ending";
    EXPECT_EQ(done["data"]["matchId"], running);
    EXPECT_EQ(done["data"]["status"]["playerStats"][ann_.id]["status"], "retiredWon");
    // The result is the number 0 and not "---", because Ann has a row on the boards and its points
    // cancel out.
    EXPECT_EQ(RankPoints(ann_), Json::parse("[0,0,0,0]")) << "-50 for the first match, +50 for the forfeit";

    Json list = Run(ann_, "read/getPlayerGames2023", {{"playerId", ann_.id}, {"ownerId", ""}, {"matchId", ""}});
    std::vector<std::string> listed;
    for (const auto& game : list["@activeGames"]) {
        listed.push_back(game["challengeId"]);
        // Both matches stay listed, but the name of the deleted player is gone from them.
        EXPECT_EQ(game["oppName"], "Deleted player") << game.dump();
    }
    EXPECT_EQ(listed.size(), 2u) << list.dump();
    core::Game kept = Load(ann_, running);
    EXPECT_EQ(kept.status, "retiredWon");
    // The earlier match keeps its own result; the deletion doesn't turn Ann's loss into a win.
    EXPECT_EQ(Load(ann_, finished).status, "retiredLost");
}

// Every text a script reads is free of control characters: a NUL is refused as bad input that
// names the member, not answered as an internal error.
TEST_P(ProtocolMatches, ControlCharactersInScriptMembersAreRefusedByName) {
    ann_ = SignUp("Ann", "en");
    // The length is given because the text would otherwise end at the NUL and be a plain "a".
    const std::string nul("a\0b", 3);
    // member is the name the refusal must contain. For a value inside a JSON text that is a path,
    // as in json.userName.
    struct Case {
        const char* script;
        Json data;
        const char* member;
    } cases[] = {
        {"read/searchPlayers", {{"q", nul}}, "q"},
        {"read/getGameData", {{"matchId", nul}}, "matchId"},
        {"create/inviteMatch", {{"oppId", nul}, {"pushMessage", "hi"}}, "oppId"},
        {"create/addFriend", {{"friendId", nul}}, "friendId"},
        {"messages/createMessage", {{"friendId", ann_.id}, {"message", "line\x01"}}, "message"},
        {"update/updateUserData", {{"json", Json{{"userName", "Ann\x07"}}.dump()}}, "json.userName"},
    };
    for (const auto& c : cases) {
        Reply r = RunRaw(ann_, c.script, c.data);
        EXPECT_EQ(r.status, 400) << c.script << ": " << r.body.dump();
        // value() gives "" when there is no message, so a missing text fails the check instead of
        // throwing.
        EXPECT_NE(r.body.value("status_message", "").find(c.member), std::string::npos) << c.script << ": " << r.body.dump();
    }
    Json profile = Run(ann_, "read/getInitialDataNew", {{"playerId", ann_.id}});
    EXPECT_EQ(profile.dump().find("\\u0007"), std::string::npos) << "nothing was stored";
}

// The achievements of the game's rules cannot be claimed through the generic operation.
TEST_P(ProtocolMatches, TheGenericAwardRefusesTheGamesOwnAchievements) {
    ann_ = SignUp("Ann", "en");
    for (const char* id : {"won500", "row10", "winnerweek", "top100year"}) {
        Reply r = PostJson(port_, "/api/v1/call",
                           {{"service", "achievement"}, {"operation", "AWARD"}, {"data", {{"achievements", {"ok-one", id}}}}},
                           ann_.session);
        EXPECT_EQ(r.status, 403) << id << ": " << r.body.dump();
        EXPECT_EQ(r.body["reason_code"], 40305) << id;
    }
    Json achievements = Run(ann_, "read/getInitialDataNew", {{"playerId", ann_.id}})["@playerAchivements"]["data"]["achievements"];
    EXPECT_EQ(achievements, Json::array()) << "a refused request awards nothing";
}

// Every member the scripts read as a JSON text, nested far past the limit: each call is refused
// as bad input before anything walks the value, and the service keeps answering. (Nested 30,000
// levels, such a text once overflowed a worker's stack and stopped the process.)
TEST_P(ProtocolMatches, DeeplyNestedJsonTextsAreRefusedAndTheServiceStaysUp) {
    ann_ = SignUp("Ann", "en");
    ben_ = SignUp("Ben", "da");
    // Ann needs the rights so that her calls get past the permission check and as far as reading
    // the deep text.
    service_->Accounts().SetSysAdmin(ann_.id, true);
    const std::string entityId =
        Run(ann_, "admin/getUserData", {{"profileId", ben_.id}})["userEntity"]["entityId"].get<std::string>();
    // nested(3) gives "[[[]]]": valid JSON whose only difficulty is its depth.
    auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    struct Case {
        const char* script;
        const char* member;
        Player* caller;
        // The call's members, with the deep text as the member's value or inside it.
        std::function<Json(const std::string& deep)> data;
    };
    // Some members take the deep text as their whole value, others hold it inside an otherwise
    // ordinary object. Ben's createStats uses ErrorGames, which a plain player may send, so it too
    // reaches the parsing.
    const Case cases[] = {
        {"update/revealTiles", "matchId", &ben_, [](const std::string& d) { return Json{{"matchId", d}, {"count", 1}}; }},
        {"update/takeTurn", "matchId", &ben_,
         [](const std::string& d) { return Json{{"playerId", "\"x\""}, {"ownerId", "\"x\""}, {"matchId", d}, {"gameData", "{}"}}; }},
        {"update/takeTurn", "gameData", &ben_,
         [](const std::string& d) { return Json{{"matchId", "\"x\""}, {"gameData", "{\"boardTiles\":" + d + "}"}}; }},
        {"messages/markMessagesAsRead", "messageIds", &ben_, [](const std::string& d) { return Json{{"messageIds", d}}; }},
        {"create/createPlayerData", "jsondata", &ben_,
         [](const std::string& d) { return Json{{"jsondata", "{\"userName\":" + d + "}"}}; }},
        {"update/updateUserData", "json", &ben_, [](const std::string& d) { return Json{{"json", "{\"country\":" + d + "}"}}; }},
        {"admin/updateUserData", "json", &ann_,
         [&](const std::string& d) { return Json{{"entityId", entityId}, {"json", "{\"x\":" + d + "}"}}; }},
        {"admin/createStats", "statistics", &ann_, [](const std::string& d) { return Json{{"statistics", d}}; }},
        {"admin/createStats", "statistics", &ben_,
         [](const std::string& d) { return Json{{"statistics", "{\"ErrorGames\":" + d + "}"}}; }},
    };
    // 100 lies a little above the 64 levels tried at the end; the larger two are depths at which a
    // recursive walk could use up a thread's stack.
    for (int levels : {100, 10000, 100000}) {
        const std::string deep = nested(levels);
        for (const auto& c : cases) {
            Reply r = RunRaw(*c.caller, c.script, c.data(deep));
            EXPECT_EQ(r.status, 400) << c.script << " " << c.member << " at " << levels << ": " << r.body.dump().substr(0, 300);
            EXPECT_NE(r.body.value("status_message", "").find(c.member), std::string::npos)
                << c.script << " at " << levels << ": " << r.body.dump().substr(0, 300);
            // Fatal and made after each case, so that a service that went down is reported with
            // the very call that stopped it.
            ASSERT_EQ(RunRaw(ben_, "read/getInitialDataNew", {{"playerId", ben_.id}}).status, 200)
                << "the service still answers after " << c.script << " at " << levels;
        }
        // The script's arguments as one deep object, and as a deep text: the body's own limit.
        for (const std::string& body :
             {R"({"service":"script","operation":"RUN","data":{"scriptName":"read/getGameData","scriptData":{"matchId":)" + deep + "}}}",
              R"({"service":"script","operation":"RUN","data":{"scriptName":"read/getGameData","scriptData":)" + Json(deep).dump() + "}}"}) {
            // Sent as ready text, because the bodies are put together as strings and PostJson
            // would need them as a JSON value.
            auto r = server::testing::Send(port_, server::testing::Method::Post, "/api/v1/call", body,
                                           {{"Authorization", "Bearer " + ben_.session}, {"Content-Type", "application/json"}});
            EXPECT_EQ(r.status, 400) << "at " << levels << ": " << r.body.substr(0, 300);
        }
    }
    // country was among the members attacked with deep values above and still has what the sign-up
    // stored.
    EXPECT_EQ(Run(ben_, "read/getInitialDataNew", {{"playerId", ben_.id}})["@playerData"]["data"]["entities"][0]["data"]["country"], "dk")
        << "nothing refused was stored";
    // At the limit a text still reads: 64 levels is a list the scripts refuse for what it holds.
    Reply atLimit = RunRaw(ben_, "messages/markMessagesAsRead", {{"messageIds", nested(64)}});
    EXPECT_EQ(atLimit.status, 400);
    // Refused for its content and not its depth, so the message doesn't speak of anything deeper
    // than allowed.
    EXPECT_EQ(atLimit.body.value("status_message", "").find("deeper"), std::string::npos) << atLimit.body.dump();
}

// A push needs a relation the service can check: a match between the two (an invitation
// included, until it is answered no) or the recipient's friendship; and each sender has a
// limit a minute.
TEST_P(ProtocolMatches, PushesReachOnlyRelatedPlayersAndAreLimitedPerSender) {
    ann_ = SignUp("Ann", "en");
    ben_ = SignUp("Ben", "da");
    // Cat is a local object, so her socket closes when the test body ends, before TearDown stops
    // the service.
    Player cat = SignUp("Cat", "en");
    auto post = [&](const Player& from, const std::vector<std::string>& to) {
        return PostJson(port_, "/api/v1/notifications",
                        {{"app_id", service_->Config().pushAppId},
                         {"contents", {{"en", "Buy cheap tiles at example.org"}}},
                         {"include_player_ids", to}},
                        from.session);
    };
    Reply stranger = post(ann_, {"Ben-device"});
    EXPECT_EQ(stranger.status, 403) << stranger.body.dump();
    EXPECT_EQ(stranger.body["reason_code"], 40306);

    Json invited = Run(ann_, "create/inviteMatch", {{"playerId", ann_.id}, {"oppId", ben_.id}, {"pushMessage", "hi"}});
    const std::string matchId = ben_.rtt->NextMatchEvent("CREATE_MATCH")["data"]["matchId"];
    EXPECT_EQ(post(ann_, invited["tokens"].get<std::vector<std::string>>()).status, 200) << "the invitation's own push";
    Reply mixed = post(ann_, {"Ben-device", "Cat-device"});
    EXPECT_EQ(mixed.status, 200);
    // One related recipient is enough for the request to succeed; strangers are dropped from it.
    // The 403 comes when nobody is left.
    EXPECT_EQ(mixed.body["data"]["recipients"], 1) << "the stranger's device is left out";
    Run(ben_, "update/rejectInvite", {{"ownerId", ann_.id}, {"matchId", matchId}});
    EXPECT_EQ(post(ann_, {"Ben-device"}).status, 403) << "a rejected invitation leaves no relation";

    Run(ann_, "create/addFriend", {{"friendId", cat.id}});
    EXPECT_EQ(post(ann_, {"Cat-device"}).status, 403) << "befriending someone does not let one push to them";
    // The direction counts: Cat has to have Ann as a friend before Ann's pushes reach Cat.
    Run(cat, "create/addFriend", {{"friendId", ann_.id}});
    // Read from the running configuration, so the test follows the limit in use. That many pushes
    // pass and the next one gets 429.
    const int limit = service_->Config().rateLimits.pushesPerMinutePerSender;
    nowMs_ += 61 * 1000;  // a minute of its own for the count below (the refused posts counted too)
    for (int i = 0; i < limit; ++i) ASSERT_EQ(post(ann_, {"Cat-device"}).status, 200) << i;
    Reply flooded = post(ann_, {"Cat-device"});
    EXPECT_EQ(flooded.status, 429);
    EXPECT_EQ(flooded.body["reason_code"], 42901);
    EXPECT_EQ(post(cat, {"Ann-device"}).status, 200) << "the limit is the sender's own (ann has cat as a friend)";
    nowMs_ += 61 * 1000;
    EXPECT_EQ(post(ann_, {"Cat-device"}).status, 200) << "a minute later";
}

// One invitation waits between two players at a time, whichever of them sent it.
TEST_P(ProtocolMatches, OneInvitationWaitsPerPair) {
    ann_ = SignUp("Ann", "en");
    ben_ = SignUp("Ben", "da");
    Run(ann_, "create/inviteMatch", {{"playerId", ann_.id}, {"oppId", ben_.id}, {"pushMessage", "hi"}});
    const std::string matchId = ben_.rtt->NextMatchEvent("CREATE_MATCH")["data"]["matchId"];
    for (Player* from : {&ann_, &ben_}) {
        // Ann invites Ben again and Ben invites Ann. Both meet the same waiting invitation, so who
        // sent it makes no difference.
        Reply again = RunRaw(*from, "create/inviteMatch", {{"oppId", Other(from->id).id}, {"pushMessage", "hi"}});
        EXPECT_EQ(again.status, 409) << from->name << ": " << again.body.dump();
        EXPECT_EQ(again.body["reason_code"], 45009);
    }
    Json list = Run(ben_, "read/getPlayerGames2023", {{"playerId", ben_.id}, {"ownerId", ""}, {"matchId", ""}});
    // The refused calls left no further invitation in Ben's list.
    EXPECT_EQ(list["@invitedGames"].size(), 1u);
    Run(ben_, "update/rejectInvite", {{"ownerId", ann_.id}, {"matchId", matchId}});
    EXPECT_EQ(RunRaw(ann_, "create/inviteMatch", {{"oppId", ben_.id}, {"pushMessage", "hi"}}).status, 200)
        << "once answered, a new one may be sent";
}

INSTANTIATE_TEST_SUITE_P(Engines, ProtocolMatches,
                         ::testing::Values(store::Engine::Sqlite, store::Engine::Postgres),
                         [](const ::testing::TestParamInfo<store::Engine>& info) {
                             // Names the runs by engine in the test output, where the default
                             // would be the index 0 or 1.
                             return info.param == store::Engine::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace server::scripts::testing
