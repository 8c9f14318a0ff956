#pragma once
// A real quibbix service in this process on 127.0.0.1 and a free port, with the game scripts,
// a fresh SQLite file and data folder in a temporary directory (removed afterwards), set up as
// the service's own integration tests set it up (quick password hashing, few threads).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace server {
class Service;
}

namespace apptest {

struct TestServiceOptions {
    // The computer players take their turn with no delay (the test runs "bot/play" itself with
    // service().RunTask when it wants their answer; the service's own round runs too).
    bool botsWithoutDelay = false;
    // Deals and bag orders from a seeded source instead of the cryptographic one.
    std::optional<std::uint64_t> seed;
};

class TestService {
public:
    TestService() : TestService(TestServiceOptions{}) {}
    explicit TestService(const TestServiceOptions& options);
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    std::string url() const;  // "http://127.0.0.1:<port>"
    server::Service& service() const { return *service_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<server::Service> service_;
};

}  // namespace apptest
