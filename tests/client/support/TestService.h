#pragma once
// A real quibbix service in this process on 127.0.0.1 and a free port, with the game scripts,
// a fresh SQLite file and data folder in a temporary directory (removed afterwards), set up as
// the service's own integration tests set it up (quick password hashing, few threads). A test
// that needs other scripts registers them instead of the game's.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "core/Tiles.h"

namespace engine {
class MainThreadQueue;
}

namespace server {
class ScriptRegistry;
class Service;
}

namespace apptest {

struct TestServiceOptions {
    // The computer players take their turn with no delay (the test runs "bot/play" itself with
    // service().RunTask when it wants their answer; the service's own round runs too).
    bool botsWithoutDelay = false;
    // Deals and bag orders from a seeded source instead of the cryptographic one.
    std::optional<std::uint64_t> seed{};
    // The service's clock (milliseconds since the Unix epoch, UTC); empty: the system clock. A
    // test that moves it moves the leaderboard periods, the deadlines and the sessions' ages.
    std::function<std::int64_t()> clock{};
};

// Asked instead of the rules whether a submitted board is legal (a test of a refused turn makes
// the service refuse a board the client's own check lets through).
using TestBoardJudge = std::function<bool(const std::vector<core::PlacedTile>& board)>;

class TestService {
public:
    TestService() : TestService(TestServiceOptions{}) {}
    explicit TestService(const TestServiceOptions& options);
    // With a seed in the options: the service judges boards with `judge`.
    TestService(const TestServiceOptions& options, TestBoardJudge judge);
    // Registers these scripts instead of the game's.
    explicit TestService(const std::function<void(server::ScriptRegistry&)>& registerScripts);
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    std::string url() const;  // "http://127.0.0.1:<port>"
    // Stops the service (every socket closes) and starts a new one on the same port, database
    // and data folder, as an operator restarting the process would. Sessions, matches and
    // stored events stay.
    void Restart();
    // The two halves of Restart, for a test that needs the service gone for a while (the port
    // stays the service's: nothing answers on it until StartAgain).
    void Stop();
    void StartAgain();
    server::Service& service() const { return *service_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    void Start(const TestServiceOptions& options, const std::function<void(server::ScriptRegistry&)>& registerScripts);
    void Launch(const std::string& listen);

    TestServiceOptions options_;
    TestBoardJudge judge_;
    std::function<void(server::ScriptRegistry&)> registerScripts_;
    std::filesystem::path folder_;
    std::unique_ptr<server::Service> service_;
    int port_ = 0;
};

// A client of the service without the app: drains the queue its callbacks come back through until
// `done` holds; false after 30 s (real time).
bool DrainUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done);

}  // namespace apptest
