// The computer players on the real service on 127.0.0.1: a human signs in over HTTP and
// listens on the real-time socket; the service plays the computer players in its task
// "bot/play", which the tests run at the moments they choose (with no delay configured).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <type_traits>

#include "tests/server/scripts/ProtocolClient.h"
#include "tests/server/support/ScriptPlayer.h"
#include "core/Game.h"
#include "core/Tiles.h"
#include "server/match/Dealer.h"
#include "server/scripts/BotPlayers.h"
#include "server/scripts/MatchService.h"
#include "server/scripts/MatchStore.h"
#include "server/service/ConfigFile.h"
#include "server/service/GameScripts.h"
#include "server/service/ScriptContext.h"
#include "server/service/Service.h"
#include "server/store/Store.h"

namespace server::scripts::testing {
namespace {

using Human = server::testing::ScriptPlayer;

// Fixture that runs each test against a real service with a database of its own, once per store
// engine. Time stands still unless a test moves nowMs_, and the bots act when PlayRound runs their
// task, so a test decides both when a bot may move and how much time has passed. Humans go through
// HTTP and the socket, while Stored and WithEnv reach past them to the service's own data.
class BotService : public ::testing::TestWithParam<store::Engine> {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("quibbix-bots-" + store::AccountStore::NewId());
        std::filesystem::create_directories(folder_);
        config_.listen = "127.0.0.1:0";
        config_.dataDir = folder_.string();
        config_.databaseUrl = "sqlite:" + (folder_ / "game.db").string();
        // Postgres replaces the SQLite address set above. A skip here returns from SetUp with
        // service_ null and schema_ empty, and TearDown still runs, so it has to cope with both.
        if (GetParam() == store::Engine::Postgres) {
            const char* pg = std::getenv("QUIBBIX_TEST_PG");
            if (!pg || !*pg) GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
            config_.databaseUrl = pg;
            // A new schema name per test keeps tests apart although they share one database.
            schema_ = "test_" + store::AccountStore::NewId();
            config_.databaseSchema = schema_;
        }
        config_.threads = 2;
        config_.passwordHash.memLimitBytes = 8 << 20;
        // The clock looks at nowMs_ on each call, so adding to it moves the running service's time
        // at once, without a restart.
        config_.clock = [this] { return nowMs_.load(); };
        config_.bots.minDelaySeconds = 0;
        config_.bots.maxDelaySeconds = 0;
        Start();
    }

    void TearDown() override {
        // Ann's socket is closed while the service it is connected to still exists.
        ann_.rtt.reset();
        // Dropping the schema goes through the service's own database connection, so it has to
        // come before Stop. With SQLite schema_ is empty, and the database goes with the folder
        // instead.
        if (service_ && service_->Running() && !schema_.empty())
            service_->Db().Transact([&](store::Tx& tx) { tx.ExecScript("DROP SCHEMA \"" + schema_ + "\" CASCADE"); });
        Stop();
        std::filesystem::remove_all(folder_);
    }

    // Builds a new service from config_ as it is now. After a Stop the same database is opened
    // again, so matches and accounts carry over. Port 0 lets the system choose, so port_ is read
    // anew each time, and the scripts are registered before the service begins to answer.
    void Start() {
        service_ = std::make_unique<Service>(config_);
        RegisterGameScripts(service_->Scripts());
        port_ = service_->Start();
    }

    // Does nothing when no service exists, so TearDown may call it after a skip or after a test
    // that stopped the service itself.
    void Stop() {
        if (service_) service_->Stop();
        service_.reset();
    }

    void PlayRound() { service_->RunTask("bot/play"); }

    // The match service and stores of the running service, as its scripts see them, outside any
    // request: a context of its own whose outbox the service sends afterwards, as a task's.
    template <class F>
    auto WithEnv(F&& fn) {
        // The service, context and env build on one another and live for this call only, so fn
        // must not keep a reference to env.
        GameRuntime runtime(7);
        ScriptContext context("", false, service_->Db(), service_->Accounts(), service_->Config());
        ScriptEnv env(context, runtime);
        // A void result cannot be held in a variable, hence two branches. Both send the outbox
        // only after fn has returned; if fn throws, nothing is sent.
        if constexpr (std::is_void_v<std::invoke_result_t<F&, ScriptEnv&>>) {
            fn(env);
            service_->SendOutgoing(context);
        } else {
            auto result = fn(env);
            service_->SendOutgoing(context);
            return result;
        }
    }

    // Turns the accounts' id-to-bot pairs round, because ids differ from run to run while the
    // names are fixed by the settings. Two bots of one name would collapse into a single entry.
    std::map<std::string, std::string> BotIdsByName() {
        std::map<std::string, std::string> ids;
        WithEnv([&](ScriptEnv& env) {
            for (const auto& [id, bot] : BotPlayers::EnsureAccounts(env)) ids[bot.name] = id;
        });
        return ids;
    }

    // Reads the whole match from the store, both racks included, unlike Load, which gives one
    // player's view. The result is a copy: read it again after each round. The id must belong to a
    // stored match, as the loaded value is dereferenced directly.
    match::Match Stored(const std::string& matchId) {
        return service_->Db().Transact([&](store::Tx& tx) { return MatchStore::Load(tx, matchId)->match; });
    }

    Human SignUp(const std::string& name, const std::string& language) {
        return server::testing::SignUpPlayer(port_, name, language);
    }

    // Hands back status and body as they came, for calls that are expected to be refused.
    Reply RunRaw(const Human& h, const std::string& script, const Json& data) {
        auto reply = server::testing::RunScript(port_, h.session, script, data);
        return {reply.status, reply.json()};
    }

    // For calls that must succeed: returns just the script's response. A wrong status is recorded
    // but does not end the test, since an ASSERT cannot be used in a function that returns a
    // value.
    Json Run(const Human& h, const std::string& script, const Json& data = Json::object()) {
        Reply r = RunRaw(h, script, data);
        EXPECT_EQ(r.status, 200) << script << ": " << r.body.dump();
        return r.body["data"]["response"];
    }

    core::Game Load(const Human& h, const std::string& matchId) {
        return core::GameFromJson(
            Run(h, "read/getGameData", {{"playerId", h.id}, {"ownerId", ""}, {"matchId", matchId}})["@thisMatch"]);
    }

    // The human's pass: the revealed tile onto the first free rack place.
    Reply Pass(const Human& h, const std::string& matchId) {
        // The reveal comes before Load, so that the game sent back with the turn is the one stored
        // after the reveal.
        Json revealed = Run(h, "update/revealTiles", {{"matchId", matchId}, {"count", 1}});
        core::Game g = Load(h, matchId);
        std::vector<bool> taken(core::kRackPlaces);
        // A rack tile's text begins with its place, up to the first comma. With places 0, 1 and 3
        // taken, the search below finds 2 and the revealed tile is added as "2," and its own text.
        // The rack must have a free place, or the search would yield kRackPlaces, one past the
        // last.
        for (const auto& t : *g.playerTiles) taken[std::stoi(t.substr(0, t.find(',')))] = true;
        const int place = static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
        g.playerTiles->push_back(std::to_string(place) + "," + revealed["@revealedTiles"][0].get<std::string>());
        // A pass leaves the board alone: old and current board are equal and no tile is new.
        g.oldBoardTiles = g.boardTiles;
        g.newTiles = std::vector<std::string>{};
        g.lastMove = "2";
        // Each field is itself JSON text inside the request, so an id travels with its own quotes:
        // abc is sent as "abc", quotes included.
        return RunRaw(h, "update/takeTurn",
                      {{"playerId", Json(h.id).dump()},
                       {"ownerId", Json(*g.owner).dump()},
                       {"matchId", Json(matchId).dump()},
                       {"gameData", core::ToJsonText(g)}});
    }

    // Reads the queued pushes for one device, oldest first. The text is taken from the "en" entry
    // also for Ann when she signs up with "da".
    std::vector<std::string> PushesTo(const std::string& pushId) {
        std::vector<std::string> texts;
        for (const auto& row :
             service_->Db().Exec("SELECT payload FROM service_push_pending WHERE push_id = $1 ORDER BY id", {pushId}))
            texts.push_back(Json::parse(row["payload"].AsText())["data"]["contents"]["en"].get<std::string>());
        return texts;
    }

    std::filesystem::path folder_;
    // Stays empty unless the test runs on Postgres, which is how TearDown knows whether there is a
    // schema to drop.
    std::string schema_;
    ServiceConfig config_;
    // Atomic because the service's threads may read it through the clock while the test moves it
    // on.
    std::atomic<std::int64_t> nowMs_{1797933600000};  // 2026-12-22 10:00 UTC
    // Declared after config_ and nowMs_, so it is destroyed before the clock it may still call.
    std::unique_ptr<Service> service_;
    std::uint16_t port_ = 0;
    Human ann_;
};

// Every tile of the set exactly once across board, racks and bag.
std::multiset<std::string> AllTiles(const match::Match& m) {
    // A multiset, so a tile that is both on the board and in the bag counts twice and breaks the
    // comparison with the full set. Every tile is written in its bag form, without a place, so
    // that tiles from different spots compare equal.
    std::multiset<std::string> tiles;
    for (const auto& t : m.board) tiles.insert(core::FormatBagTile(t.AsTile()));
    for (const auto& t : m.bag) tiles.insert(core::FormatBagTile(t));
    for (const auto& p : m.players)
        for (const auto& t : p.rack) tiles.insert(core::FormatBagTile(t.AsTile()));
    return tiles;
}

TEST_P(BotService, TwoComputerPlayersPlayAWholeMatchKeepingEveryTile) {
    auto bots = BotIdsByName();
    ASSERT_EQ(bots.size(), 2u);
    const std::string easy = bots.at("Bot Easy"), hard = bots.at("Bot Hard");
    // The database is new, so the invitation just made is the only match and its row can be taken
    // without a filter.
    std::string matchId = WithEnv([&](ScriptEnv& env) {
        MatchService(env).Invite(easy, hard);
        return env.db.Exec("SELECT id FROM qb_matches")[0]["id"].AsText();
    });
    PlayRound();  // the invited one accepts at once, and the first turn follows
    match::Match m = Stored(matchId);
    ASSERT_EQ(m.gameState, "accepted");
    std::multiset<std::string> full;
    for (const auto& t : match::FullTileSet()) full.insert(core::FormatBagTile(t));

    int lastVersion = 0, rounds = 0;
    // The limit of 600 ends the test if the bots stop making progress; the version check below
    // reports a round in which nothing happened.
    while (!m.IsFinished() && rounds < 600) {
        EXPECT_EQ(AllTiles(m), full) << "version " << m.version;
        EXPECT_GT(m.version, lastVersion) << "a round without a turn";
        lastVersion = m.version;
        PlayRound();
        m = Stored(matchId);
        ++rounds;
    }
    ASSERT_TRUE(m.IsFinished()) << "no end after " << rounds << " rounds";
    EXPECT_EQ(AllTiles(m), full);
    const bool hardWon = m.Player(hard)->won, easyWon = m.Player(easy)->won;
    // Exactly one of the two has won: neither both nor none would pass.
    EXPECT_NE(hardWon, easyWon);

    // Both are on the week's board, and their records mark them as computer players.
    ann_ = SignUp("Ann", "en");
    service_->Accounts().SetSysAdmin(ann_.id, true);
    Json board = Run(ann_, "read/getLeaderboard", {{"leaderboardId", "weekRank"}});
    std::set<std::string> ranked;
    for (const auto& row : board["@top100"]["data"]["leaderboard"]) ranked.insert(row["playerId"].get<std::string>());
    EXPECT_TRUE(ranked.count(easy) && ranked.count(hard)) << board.dump();
    for (const auto& id : {easy, hard}) {
        Json user = Run(ann_, "admin/getUserData", {{"profileId", id}});
        EXPECT_EQ(user["userEntity"]["data"]["computerPlayer"], true) << user.dump();
    }
    Json own = Run(ann_, "read/getInitialDataNew", {{"playerId", ann_.id}});
    // The flag has to be present and false for a human; a missing member would read as null and
    // fail.
    EXPECT_EQ(own["@playerData"]["data"]["entities"][0]["data"]["computerPlayer"], false);
}

TEST_P(BotService, AHumanFindsABotChallengesItAndGetsItsTurnsAsFramesAndPushes) {
    ann_ = SignUp("Ann", "da");
    // No round has run yet: the accounts were made when the service started.
    Json found = Run(ann_, "read/searchPlayers", {{"q", "bot"}});
    std::map<std::string, std::string> byName;
    for (const auto& p : found["data"]["matches"]) byName[p["profileName"]] = p["profileId"];
    ASSERT_TRUE(byName.count("Bot Hard")) << found.dump();
    const std::string hard = byName.at("Bot Hard");

    Run(ann_, "create/inviteMatch", {{"playerId", ann_.id}, {"oppId", hard}, {"pushMessage", ""}});
    PlayRound();
    Json accepted = ann_.rtt->NextMatchEvent("UPDATE_SUMMARY");
    ASSERT_FALSE(accepted.is_null());
    const std::string matchId = accepted["data"]["matchId"];

    // Had the bot the first move, it took it in the same round; then it answers each of
    // Ann's passes with a turn of its own.
    int botTurns = 0;
    ASSERT_EQ(Stored(matchId).nextPlayer, ann_.id);
    // Version 2 is reached by the invitation and its acceptance, so anything higher means the bot
    // has already moved and its frame is waiting.
    if (Stored(matchId).version > 2) {
        ASSERT_FALSE(ann_.rtt->NextMatchEvent("SUBMIT_TURN").is_null());
        ++botTurns;
    }
    for (int i = 0; i < 3 && !Stored(matchId).IsFinished(); ++i) {
        ASSERT_EQ(Pass(ann_, matchId).status, 200);
        PlayRound();
        match::Match m = Stored(matchId);
        // A match that has ended leaves no turn for Ann, so the loop stops before it expects a
        // frame or counts a turn.
        if (m.IsFinished()) break;
        EXPECT_EQ(m.nextPlayer, ann_.id);
        ASSERT_FALSE(ann_.rtt->NextMatchEvent("SUBMIT_TURN").is_null());
        ++botTurns;
    }
    const auto pushes = PushesTo("Ann-device");
    // One push for each bot turn and none besides: the acceptance of the invitation must not queue
    // one.
    ASSERT_EQ(static_cast<int>(pushes.size()), botTurns);
    // rfind with position 0 tests for a prefix.
    for (const auto& text : pushes) EXPECT_EQ(text.rfind("Bot Hard ", 0), 0u) << text;  // Danish, by name
    // What Ann sees never holds the bot's rack.
    EXPECT_TRUE(Load(ann_, matchId).oppTiles->empty());
}

TEST_P(BotService, ARandomSeekerLeftWaitingIsPairedWithABot) {
    ann_ = SignUp("Ann", "en");
    EXPECT_EQ(Run(ann_, "read/getRandomGame", {{"playerId", ann_.id}}).value("action", ""), "createdGame");
    // The default wait is 30 seconds: at 29 no bot may step in, and the 2 seconds added below
    // bring it to 31.
    nowMs_ += 29'000;
    PlayRound();
    // Proving that no frame comes means waiting the whole timeout, so it is kept short.
    EXPECT_TRUE(ann_.rtt->Next([](const Json& f) { return f.value("operation", "") == "UPDATE_SUMMARY"; },
                               std::chrono::milliseconds(200))
                    .is_null());
    nowMs_ += 2'000;
    PlayRound();
    Json paired = ann_.rtt->NextMatchEvent("UPDATE_SUMMARY");
    ASSERT_FALSE(paired.is_null());
    match::Match m = Stored(paired["data"]["matchId"]);
    EXPECT_EQ(m.kind, "random");
    EXPECT_EQ(m.owner, ann_.id);
    auto bots = BotIdsByName();
    // Either bot may be chosen, so the test accepts both.
    EXPECT_TRUE(m.Opponent(ann_.id)->id == bots["Bot Easy"] || m.Opponent(ann_.id)->id == bots["Bot Hard"]);
    EXPECT_TRUE(service_->Db().Exec("SELECT player_id FROM qb_match_queue").empty());
}

TEST_P(BotService, TheDelayHoldsABotsTurnAndARestartPicksItUp) {
    // The settings are handed over when the service is built, so a changed delay needs a new one.
    // Equal bounds fix the delay at 4 seconds.
    Stop();
    config_.bots.minDelaySeconds = 4;
    config_.bots.maxDelaySeconds = 4;
    Start();
    ann_ = SignUp("Ann", "en");
    PlayRound();
    const std::string easy = BotIdsByName().at("Bot Easy");
    // The last move falls 50 seconds into its minute: the delay counts from that second.
    nowMs_ += 50'000;
    Run(ann_, "create/inviteMatch", {{"playerId", ann_.id}, {"oppId", easy}, {"pushMessage", ""}});
    PlayRound();
    const std::string matchId = ann_.rtt->NextMatchEvent("UPDATE_SUMMARY")["data"]["matchId"];
    // Who starts is left to chance. If it is Ann, her pass hands the turn to the bot; the clock
    // has not moved, so the delay counts from the same second either way.
    if (Stored(matchId).nextPlayer == ann_.id) {
        ASSERT_EQ(Pass(ann_, matchId).status, 200);
    }
    const int version = Stored(matchId).version;

    // 3 of the 4 seconds have passed. A delay counted from the start of the minute would see 53
    // and let the bot move here.
    nowMs_ += 3'000;
    PlayRound();
    EXPECT_EQ(Stored(matchId).version, version) << "the bot moved before its delay";

    ann_.rtt.reset();
    Stop();
    // The time passes while no service runs, making 5 seconds in all. The new service can know of
    // the waiting turn only from the database.
    nowMs_ += 2'000;
    Start();
    PlayRound();
    match::Match m = Stored(matchId);
    EXPECT_GT(m.version, version);  // a lay, or a draw's reveal and the pass or exchange
    EXPECT_TRUE(m.nextPlayer == ann_.id || m.IsFinished());
}

TEST_P(BotService, AnAdministratorSwitchesTheBotsOff) {
    ann_ = SignUp("Ann", "en");
    PlayRound();
    const std::string hard = BotIdsByName().at("Bot Hard");
    EXPECT_EQ(RunRaw(ann_, "admin/switchBots", {{"enabled", false}}).body["reason_code"], 45008);
    service_->Accounts().SetSysAdmin(ann_.id, true);
    // Ann is an administrator by now, so this refusal is about the value, which is text and not a
    // boolean, and has a different code from the one above.
    EXPECT_EQ(RunRaw(ann_, "admin/switchBots", {{"enabled", "no"}}).body["reason_code"], 45001);
    EXPECT_EQ(Run(ann_, "admin/switchBots", {{"enabled", false}})["enabled"], false);

    Run(ann_, "create/inviteMatch", {{"playerId", ann_.id}, {"oppId", hard}, {"pushMessage", ""}});
    Run(ann_, "read/getRandomGame", {{"playerId", ann_.id}});
    // Twice the default wait, so an enabled bot would have been paired with Ann by now.
    nowMs_ += 60'000;
    PlayRound();
    EXPECT_TRUE(service_->Db().Exec("SELECT id FROM qb_matches").empty()) << "the invitation is declined";
    EXPECT_EQ(service_->Db().Exec("SELECT player_id FROM qb_match_queue").size(), 1u) << "nobody pairs Ann";

    EXPECT_EQ(Run(ann_, "admin/switchBots", {{"enabled", true}})["enabled"], true);
    // No more time is needed: Ann's 60 seconds in the queue still count once the bots are back.
    PlayRound();
    EXPECT_TRUE(service_->Db().Exec("SELECT player_id FROM qb_match_queue").empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, BotService,
                         ::testing::Values(store::Engine::Sqlite, store::Engine::Postgres),
                         [](const ::testing::TestParamInfo<store::Engine>& info) {
                             // The engine's name becomes part of the test's name, which may hold
                             // only letters, digits and underscores.
                             return std::string(info.param == store::Engine::Sqlite ? "Sqlite" : "Postgres");
                         });

TEST(BotSettings, TheSettingsFileNamesTheBotsAndTheirTiming) {
    const auto path = std::filesystem::temp_directory_path() / ("quibbix-bots-" + store::AccountStore::NewId() + ".toml");
    auto read = [&](const std::string& text) {
        // The temporary stream truncates the file and closes it at the end of this statement, so
        // Apply reads the complete new text. Each call starts from a fresh ServiceConfig, so
        // nothing carries over from the previous one.
        std::ofstream(path) << text;
        ServiceConfig config;
        ConfigFile::Apply(path.string(), config);
        return config.bots;
    };
    BotsConfig bots = read(
        "[bots]\nenabled = false\nmin_delay_seconds = 1\nmax_delay_seconds = 3\nrandom_wait_seconds = 0\n"
        "players = [{ name = \"Robo\", level = \"Hard\" }]\n");
    EXPECT_FALSE(bots.enabled);
    EXPECT_EQ(bots.minDelaySeconds, 1);
    EXPECT_EQ(bots.maxDelaySeconds, 3);
    EXPECT_EQ(bots.randomWaitSeconds, 0);
    ASSERT_EQ(bots.players.size(), 1u);
    EXPECT_EQ(bots.players[0].name, "Robo");
    // A file without a [bots] table leaves the defaults standing.
    bots = read("[client]\nmessages_version = 2\n");
    EXPECT_TRUE(bots.enabled);
    EXPECT_EQ(bots.randomWaitSeconds, 30);
    EXPECT_EQ(bots.players.size(), 2u);
    // In turn: an unknown level, a minimum above the maximum, a number where a boolean belongs,
    // and an empty name.
    for (const char* bad : {"[bots]\nplayers = [{ name = \"X\", level = \"Medium\" }]\n",
                            "[bots]\nmin_delay_seconds = 9\nmax_delay_seconds = 2\n", "[bots]\nenabled = 1\n",
                            "[bots]\nplayers = [{ name = \"\", level = \"Easy\" }]\n"}) {
        EXPECT_THROW(read(bad), std::runtime_error) << bad;
    }
    std::filesystem::remove(path);
}

TEST(BotSettings, TheDelayStaysWithinItsBoundsAndIsTheSameForTheSameMove) {
    BotsConfig config;
    std::set<int> seen;
    for (int second = 0; second < 200; ++second) {
        // 10 + second % 50 runs from 10 to 59, so the seconds have two digits without padding and
        // the stamp keeps its 14 characters.
        const std::string stamp = "202612221000" + std::to_string(10 + second % 50);
        const std::string match = "m" + std::to_string(second % 7);
        const int delay = BotPlayers::DelaySeconds(config, match, stamp);
        EXPECT_GE(delay, 2);
        EXPECT_LE(delay, 6);
        // The delay is derived from match and stamp, not drawn anew, so repeated rounds and a
        // restarted service agree on when a move is due.
        EXPECT_EQ(delay, BotPlayers::DelaySeconds(config, match, stamp));
        seen.insert(delay);
    }
    // 2 to 6 are five values, and each must turn up among the 200 different pairs of match and
    // stamp.
    EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace server::scripts::testing
