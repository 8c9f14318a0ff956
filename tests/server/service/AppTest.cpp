// The quibbix-server program itself: start, serve, stop on SIGTERM, migrate, grant sysAdmin,
// and logs that keep secrets out.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <regex>

#include "tests/server/support/Pictures.h"

#include "server/store/Store.h"
#include "tests/server/service/ServiceFixture.h"

namespace server::testing {
namespace {

// Starts from the running test binary rather than the working directory, so the tests can be
// launched from anywhere. The four parent_path calls drop the file name, then service, server and
// tests, which leaves the build folder.
std::filesystem::path ProgramPath() {
    // build/tests/server/service/service_tests -> build/server/app/quibbix-server
    auto self = std::filesystem::read_symlink("/proc/self/exe");
    return self.parent_path().parent_path().parent_path().parent_path() / "server" / "app" / "quibbix-server";
}

// Owns one child process and the log file that its stdout and stderr go to. The constructor
// returns at once, so a caller uses Port() to learn that a server is ready, or Wait() to get the
// exit code of a command that ends by itself.
class Program {
public:
    // Both parameters are taken by value because execv wants writable char pointers, and the child
    // points argv straight into these copies.
    explicit Program(std::vector<std::string> args, std::string program = ProgramPath().string()) {
        // The pid keeps test processes running side by side apart, and the counter separates the
        // Programs within one of them.
        logPath_ = std::filesystem::temp_directory_path() /
                   ("quibbix-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".log");
        pid_ = fork();
        if (pid_ == 0) {
            int fd = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // Both streams share one descriptor, so their output lands in a single file in the
            // order it was written.
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> argv;
            argv.push_back(program.data());
            for (auto& arg : args) argv.push_back(arg.data());
            // execv finds the end of the arguments by this null entry.
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // inherited from the test process, and Wait() then reports 127.
            _exit(127);
        }
    }
    // Ends a child that is still running, so a failed ASSERT leaves no server behind. A reaped
    // child is not signalled, because its pid may already belong to another process. The log goes
    // too, so read Log() while the object lives.
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
        std::filesystem::remove(logPath_);
    }

    // Blocks without a time limit until the child ends, and reaps it, so call it once per Program.
    // Returns the exit code, or -1 when a signal ended the process.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Only sends the signal; the child goes on running while it shuts down, and Wait() collects
    // the result.
    void Terminate() { kill(pid_, SIGTERM); }

    // Reads the whole file afresh on each call, so it can be polled while the child is still
    // writing.
    std::string Log() const {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Waits for the "listening on" line and returns the port.
    std::uint16_t Port() {
        // The tests listen on port 0, which lets the kernel choose, so the real number has to be
        // read back from the log.
        std::regex line("listening on http://127\\.0\\.0\\.1:([0-9]+)");
        // 500 tries 10 ms apart give the server about five seconds to start.
        for (int i = 0; i < 500; ++i) {
            std::smatch match;
            std::string log = Log();
            if (std::regex_search(log, match, line)) return static_cast<std::uint16_t>(std::stoi(match[1]));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // No server listens on port 0, so callers can test for it as failure and print the log.
        return 0;
    }

private:
    static inline int counter_ = 0;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::filesystem::path logPath_;
};

// Gives each test a fresh data folder with a settings file, plus helpers to build command lines
// and send API calls. Programs started through Common() in one test share that folder, so what one
// writes the next can read.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "quibbix-server is not built";
        folder_ = std::filesystem::temp_directory_path() / ("quibbix-app-data-" + std::to_string(::getpid()));
        // The name holds only the pid, so tests in the same process reuse it and leftovers must go
        // first.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // Low hashing limits keep the password steps quick. The temporary stream closes at the end
        // of the statement, so the file is complete before a child reads it.
        std::ofstream(folder_ / "quibbix.toml") << "[password_hash]\nops_limit = 1\nmem_limit_bytes = 8192\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Appends the shared options at the end, so args must begin with the subcommand, such as serve
    // or migrate.
    std::vector<std::string> Common(std::vector<std::string> args) {
        args.insert(args.end(), {"--data", folder_.string(), "--config", (folder_ / "quibbix.toml").string()});
        return args;
    }

    // Wraps the call in the service, operation and data envelope. With an empty session no
    // Authorization header is sent, as sign-in and password reset need.
    Reply Call(std::uint16_t port, const std::string& service, const std::string& operation, const Json& data,
               const std::string& session = "") {
        Json body = {{"service", service}, {"operation", operation}, {"data", data}};
        std::map<std::string, std::string> headers;
        if (!session.empty()) headers["Authorization"] = "Bearer " + session;
        return Send(port, Method::Post, "/api/v1/call", body.dump(), headers);
    }

    std::filesystem::path folder_;
};

TEST_F(AppTest, ServesStopsOnSigtermAndKeepsSecretsOutOfTheLog) {
    std::string password = "Very-Secret-Password-42";
    std::string session;
    std::string token;
    {
        // The debug level makes the later search for secrets cover the most detailed lines this
        // test can ask for.
        Program program(Common({"serve", "--listen", "127.0.0.1:0", "--threads", "2", "--log-level", "debug"}));
        std::uint16_t port = program.Port();
        ASSERT_NE(port, 0) << program.Log();
        EXPECT_EQ(Send(port, Method::Get, "/healthz", "").status, 200);
        auto signIn = Call(port, "authentication", "AUTHENTICATE",
                           {{"authenticationType", "Anonymous"}, {"externalId", "install-app-0001"}, {"forceCreate", true}});
        ASSERT_EQ(signIn.status, 200);
        session = signIn.json()["data"]["sessionId"];
        ASSERT_EQ(Call(port, "identity", "ATTACH",
                       {{"authenticationType", "Email"}, {"externalId", "boss@example.org"}, {"authenticationToken", password}},
                       session).status, 200);
        ASSERT_EQ(Call(port, "identity", "ATTACH",
                       {{"authenticationType", "Universal"}, {"externalId", "Boss"}, {"authenticationToken", password}},
                       session).status, 200);
        // The wrong password contains the right one, so logging the rejected attempt would also be
        // caught by the search below.
        EXPECT_EQ(Call(port, "authentication", "AUTHENTICATE",
                       {{"authenticationType", "Universal"}, {"externalId", "Boss"}, {"authenticationToken", password + "x"}})
                      .status, 403);
        // Sent without a session. The mail it queues is read only after the exit, which shows that
        // shutdown does not lose it.
        ASSERT_EQ(Call(port, "authentication", "RESET_EMAIL_PASSWORD", {{"externalId", "boss@example.org"}}).status, 200);

        // SIGTERM drains first: the balancer's health check fails while calls are still served.
        program.Terminate();
        Reply health;
        // The signal is handled in its own time, so the health check is polled for about a second.
        // The assignment inside the condition keeps the last reply for the checks that follow.
        for (int i = 0; i < 200 && (health = Send(port, Method::Get, "/healthz", "")).status == 200; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(health.status, 503) << health.body;
        EXPECT_EQ(health.json()["reason_code"], 50304) << health.body;
        // Must come before Wait(): it shows that a session still works while the health check
        // already fails.
        EXPECT_EQ(Call(port, "identity", "LIST", Json::object(), session).status, 200);
        EXPECT_EQ(program.Wait(), 0);
        // Read after the exit, so the log is complete and includes the final stop event.
        std::string log = program.Log();
        EXPECT_NE(log.find("event=draining"), std::string::npos) << log;
        EXPECT_NE(log.find("event=service_stopped"), std::string::npos) << log;
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "outbox")) {
            std::ifstream in(entry.path());
            std::stringstream mail;
            mail << in.rdbuf();
            std::smatch match;
            // The match holds iterators into this string, so the text needs a name that outlives
            // the search.
            std::string text = mail.str();
            if (std::regex_search(text, match, std::regex("token=([0-9a-f]{64})"))) token = match[1];
        }
        // Without a token found in the outbox, the search below would not prove that the real one
        // stayed out of the log.
        ASSERT_FALSE(token.empty()) << "the queued reset mail was written before the exit";
        for (const std::string& secret : {password, session, token, std::string("Reset your Quibbix password")}) {
            EXPECT_EQ(log.find(secret), std::string::npos) << secret;
        }
    }
}

TEST_F(AppTest, MigrateAndGrantSysAdmin) {
    Program migrate(Common({"migrate"}));
    ASSERT_EQ(migrate.Wait(), 0) << migrate.Log();
    // The migration has already succeeded, so exit code 1 here comes from a name that no account
    // carries.
    Program unknown(Common({"admin", "grant-sysadmin", "Nobody"}));
    EXPECT_EQ(unknown.Wait(), 1);

    // Declared outside the block because the profile is checked after the server that created it
    // has gone.
    std::string profileId;
    {
        Program serve(Common({"serve", "--listen", "127.0.0.1:0"}));
        std::uint16_t port = serve.Port();
        ASSERT_NE(port, 0) << serve.Log();
        auto signIn = Call(port, "authentication", "AUTHENTICATE",
                           {{"authenticationType", "Anonymous"}, {"externalId", "install-app-0002"}, {"forceCreate", true}});
        profileId = signIn.json()["data"]["profileId"];
        ASSERT_EQ(Call(port, "identity", "ATTACH",
                       {{"authenticationType", "Universal"}, {"externalId", "Chief"}, {"authenticationToken", "secret-1"}},
                       signIn.json()["data"]["sessionId"]).status, 200);
        // The server is stopped, and its clean exit checked, before another process changes the
        // same data.
        serve.Terminate();
        ASSERT_EQ(serve.Wait(), 0);
    }
    // Finds the account by the Universal name attached above and works on the stored data with no
    // server running.
    Program grant(Common({"admin", "grant-sysadmin", "Chief"}));
    ASSERT_EQ(grant.Wait(), 0) << grant.Log();

    // Opens the database file in the shared data folder directly, so the check does not depend on
    // what a program reports.
    auto db = store::Database::Open("sqlite:" + (folder_ / "quibbix.db").string());
    store::AccountStore accounts(*db);
    db->Migrate();
    EXPECT_TRUE(accounts.FindProfile(profileId)->sysAdmin);
}

TEST_F(AppTest, BadSettingsStopTheProgramWithAMessage) {
    // Replaces the file from SetUp, since ofstream truncates. The misspelt key must stop the
    // program and be named in its output.
    std::ofstream(folder_ / "quibbix.toml") << "listne = \"127.0.0.1:0\"\n";
    Program program(Common({"serve"}));
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_NE(program.Log().find("listne"), std::string::npos) << program.Log();

    // The key is quoted because TOML allows no slash in a bare key. The message is expected to
    // join table and key with a dot, as in tasks.game/sweep.
    std::ofstream(folder_ / "quibbix.toml") << "[tasks]\n\"game/sweep\" = 5\n";
    Program unknownTask(Common({"serve", "--listen", "127.0.0.1:0"}));
    EXPECT_EQ(unknownTask.Wait(), 1);
    EXPECT_NE(unknownTask.Log().find("tasks.game/sweep"), std::string::npos) << unknownTask.Log();
}

// A free loopback port for the balancer to bind (the kernel's pick, released at once).
std::uint16_t FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address leaves the port at 0, so the kernel picks one, and getsockname then reads
    // it back in network byte order.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// The shell's status is 0 when either check succeeds. The fixed path covers a PATH that leaves out
// /usr/sbin.
bool HaveBalancer() { return std::system("command -v haproxy >/dev/null 2>&1 || test -x /usr/sbin/haproxy") == 0; }

// The client's side of a pass: the one revealed tile goes to the first free rack place.
Json PassOf(Json game) {
    // A tile's text starts with its rack place and a comma, so "3,..." marks place 3 of 0 to 19 as
    // taken.
    std::vector<bool> taken(20);
    for (const auto& tile : game["playerTiles"]) {
        const std::string text = tile;
        taken[std::stoi(text.substr(0, text.find(',')))] = true;
    }
    // With places 0, 1 and 3 taken this gives 2. The rack must have a free place.
    const auto place = std::find(taken.begin(), taken.end(), false) - taken.begin();
    // Needs a tile already revealed, so the caller runs update/revealTiles before reading the view
    // passed in here.
    game["playerTiles"].push_back(std::to_string(place) + "," + game["bagTiles"][0].get<std::string>());
    game["bagTiles"] = Json::array();
    // The board before and after the turn is the same and no new tiles are listed, which is what
    // makes this a pass.
    game["oldBoardTiles"] = game["boardTiles"];
    game["newTiles"] = Json::array();
    game["lastMove"] = "2";
    return game;
}

// Three quibbix-server processes on one PostgreSQL database and one data folder behind HAProxy
// (scripts/balance.sh): calls through the balancer work on any process, a match made and a turn
// taken on one reach the opponent's socket on another, a picture uploaded through one is served
// by all, and an overdue match is settled once while the sweeper runs on all three.
TEST_F(AppTest, ThreeProcessesBehindTheBalancer) {
    // Serves both as the switch for this test and as the connection string for the servers and the
    // test's own connection.
    const char* pg = std::getenv("QUIBBIX_TEST_PG");
    if (!pg || !*pg) GTEST_SKIP() << "QUIBBIX_TEST_PG is not set";
    if (!HaveBalancer()) GTEST_SKIP() << "haproxy is not installed (make deps installs it)";
    // A new schema for each run keeps its matches and scores apart from others in the same
    // database.
    const std::string schema = "three_" + store::AccountStore::NewId();
    // The schema line sits at the top level, before the settings file's tables. The sweeper runs
    // every second on each process, so that all three race for the overdue match.
    std::ofstream(folder_ / "quibbix.toml") << "database_schema = \"" << schema << "\"\n"
                                            << "[password_hash]\nops_limit = 1\nmem_limit_bytes = 8192\n"
                                            << "[bots]\nenabled = false\n"
                                            << "[tasks]\n\"game/settleOverdueMatches\" = 1\n";
    // Held by pointer so that growing the vector moves pointers only. A copied Program would have
    // its child killed when the original is destroyed.
    std::vector<std::unique_ptr<Program>> services;
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < 3; ++i) {
        services.push_back(std::make_unique<Program>(
            Common({"serve", "--listen", "127.0.0.1:0", "--threads", "2", "--db", pg, "--log-level", "warn"})));
        // Waits for each process to listen before the next one starts.
        ports.push_back(services.back()->Port());
        ASSERT_NE(ports.back(), 0) << services.back()->Log();
    }
    // The balancer takes its port as an argument, so the number must be known before it starts.
    const std::uint16_t front = FreePort();
    std::vector<std::string> balancerArgs = {std::string(QUIBBIX_SOURCE_DIR) + "/scripts/balance.sh",
                                             "127.0.0.1:" + std::to_string(front)};
    for (auto port : ports) balancerArgs.push_back("127.0.0.1:" + std::to_string(port));
    Program balancer(balancerArgs, "/bin/bash");
    bool up = false;
    // About three seconds of tries. Send throws while nothing listens, and a status other than 200
    // also counts as not ready.
    for (int i = 0; i < 300 && !up; ++i) {
        try {
            up = Send(front, Method::Get, "/healthz", "").status == 200;
        } catch (const std::exception&) {
            // not listening yet
        }
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(up) << balancer.Log();

    // Uses EXPECT because a gtest ASSERT returns without a value, which a lambda with a result
    // cannot do. The pair holds the profile id first, then the session.
    auto signIn = [&](const std::string& installation) {
        auto reply = Call(front, "authentication", "AUTHENTICATE",
                          {{"authenticationType", "Anonymous"}, {"externalId", installation}, {"forceCreate", true}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return std::pair<std::string, std::string>(reply.json()["data"]["profileId"], reply.json()["data"]["sessionId"]);
    };
    auto script = [&](std::uint16_t port, const std::string& session, const std::string& name, const Json& data) {
        auto reply = Call(port, "script", "RUN", {{"scriptName", name}, {"scriptData", data}}, session);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json();
    };
    auto [annId, ann] = signIn("install-three-ann");
    auto [benId, ben] = signIn("install-three-ben");
    // Round robin: a few calls through the balancer land on every process; the sessions work
    // on each of them.
    for (int i = 0; i < 6; ++i) script(front, ann, "read/getInitialDataNew", Json::object());
    for (auto port : ports) script(port, ben, "read/getInitialDataNew", Json::object());

    // Ann's socket on the third process; the match is made on the first and second.
    TestSocket annSocket(ports[2], "/api/v1/rtt", "Bearer " + ann);
    ASSERT_TRUE(annSocket.ReadUntil("rtt", "CONNECTED"));
    script(ports[0], ann, "read/getRandomGame", {{"playerId", annId}});
    script(ports[1], ben, "read/getRandomGame", {{"playerId", benId}});
    // Kept beyond this check because the match id is taken from it later.
    auto created = annSocket.ReadUntil("asyncMatch", "UPDATE_SUMMARY");
    ASSERT_TRUE(created);
    // A socket through the balancer (the WebSocket upgrade passes HAProxy) hears the same.
    TestSocket benSocket(front, "/api/v1/rtt", "Bearer " + ben);
    ASSERT_TRUE(benSocket.ReadUntil("rtt", "CONNECTED"));
    Call(ports[0], "event", "SEND", {{"toProfileId", benId}, {"eventType", "nudge"}, {"eventData", Json::object()}},
         ann);
    EXPECT_TRUE(benSocket.ReadUntil("event", "NEW_EVENT"));

    // A picture through one process, served by every one.
    const std::string png = PngBytes(3);
    auto upload = Send(ports[0], Method::Put, "/api/v1/files/userPictures/Ann", png,
                       {{"Authorization", "Bearer " + ann}, {"Content-Type", "image/png"}});
    ASSERT_EQ(upload.status, 200) << upload.body;
    // The address comes from the upload's reply and is then used unchanged on the other processes
    // and the balancer.
    const std::string location = upload.json()["data"]["fileDetails"]["cloudLocation"];
    for (auto port : {ports[1], ports[2], front}) {
        auto download = Send(port, Method::Get, "/downloader/" + location, "", {{"Authorization", "Bearer " + ben}});
        EXPECT_EQ(download.status, 200);
        EXPECT_EQ(download.body, png);
    }

    // A turn through the first process reaches the opponent's socket on the second or third.
    const std::string matchId = (*created)["data"]["matchId"];
    // The earlier socket went through the balancer, so its process is not known. This one is on
    // the second for certain, while the turn is taken on the first.
    TestSocket benOnSecond(ports[1], "/api/v1/rtt", "Bearer " + ben);
    ASSERT_TRUE(benOnSecond.ReadUntil("rtt", "CONNECTED"));
    // Each call fetches the match afresh as the given player sees it, so a view taken before a
    // move is out of date after it.
    auto view = [&](const std::string& session, const std::string& id) {
        return script(ports[0], session, "read/getGameData", {{"playerId", id}, {"ownerId", ""}, {"matchId", matchId}})
            ["data"]["response"]["@thisMatch"];
    };
    // Either player may have the first turn, so the roles are worked out here. If Ben begins, he
    // is the mover and annSocket is the one that waits.
    const bool annMoves = view(ann, annId)["whosTurn"] == annId;
    const std::string moverId = annMoves ? annId : benId, mover = annMoves ? ann : ben;
    const std::string waiterId = annMoves ? benId : annId, waiter = annMoves ? ben : ann;
    TestSocket& waiterSocket = annMoves ? benOnSecond : annSocket;
    TestSocket& moverSocket = annMoves ? annSocket : benOnSecond;
    // Must precede the view below, because PassOf takes its tile from the revealed ones.
    script(ports[0], mover, "update/revealTiles", {{"matchId", matchId}, {"count", 1}});
    const Json pass = PassOf(view(mover, moverId));
    // The game travels as JSON text inside the call's JSON, hence the dump.
    script(ports[0], mover, "update/takeTurn",
           {{"playerId", moverId}, {"ownerId", pass["owner"]}, {"matchId", matchId}, {"gameData", pass.dump()}});
    auto turn = waiterSocket.ReadUntil("asyncMatch", "SUBMIT_TURN");
    ASSERT_TRUE(turn);
    EXPECT_EQ((*turn)["data"]["matchId"], matchId);

    // The waiting player lets the time run out (the stamp of the last move is moved back); each
    // process's sweeper finds the match, and only one settles it.
    const Json waiterView = view(waiter, waiterId);
    // Read after the pass and before the match ends, so it is the rack the settlement will score.
    const int rackSum = std::stoi(waiterView["playerTileSum"].get<std::string>());
    store::DatabaseOptions options;
    // Points this connection at the run's own tables, which the statements below name without a
    // schema.
    options.schema = schema;
    auto db = store::Database::Open(pg, options);
    // The time stands in the columns and inside the JSON document, so one transaction changes them
    // together and no sweeper sees them disagree. move_hour is the first ten characters of the
    // stamp: 20200101000000 gives 2020010100.
    db->Transact([&](store::Tx& tx) {
        Json data = Json::parse(tx.Exec("SELECT data FROM qb_matches WHERE id = $1", {matchId}).front()["data"].AsText());
        data["nextTurn"] = "20200101000000";
        tx.Exec("UPDATE qb_matches SET next_turn = $1, move_hour = $2, data = $3 WHERE id = $4",
                {"20200101000000", "2020010100", data.dump(), matchId});
    });
    // The sweepers run every second, so ten seconds leaves room for a slow machine.
    EXPECT_TRUE(waiterSocket.ReadUntil("asyncMatch", "COMPLETE_MATCH", std::chrono::seconds(10)));
    EXPECT_TRUE(moverSocket.ReadUntil("asyncMatch", "COMPLETE_MATCH", std::chrono::seconds(10)));
    // Two more rounds of every sweeper: no second ending.
    EXPECT_FALSE(moverSocket.ReadUntil("asyncMatch", "COMPLETE_MATCH", std::chrono::milliseconds(2500)));
    auto points = [&](const std::string& id) {
        return db->Exec("SELECT score FROM qb_leaderboard WHERE board = 'dayRank' AND player_id = $1", {id})
            .front()["score"]
            .AsInt();
    };
    // The mover gains what the waiter loses: a rack sum of 30 gives 30 and -30. Points added by a
    // second settlement would break these exact values.
    EXPECT_EQ(points(moverId), rackSum);
    EXPECT_EQ(points(waiterId), -rackSum);

    // CASCADE removes the tables along with the schema. The servers are still running here; their
    // destructors kill them when the test returns.
    db->Transact([&](store::Tx& tx) { tx.ExecScript("DROP SCHEMA \"" + schema + "\" CASCADE"); });
}

}  // namespace
}  // namespace server::testing
