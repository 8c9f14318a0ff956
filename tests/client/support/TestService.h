#pragma once
// A real quibbix service in this process on 127.0.0.1 and a free port, with the game scripts,
// a fresh SQLite file and data folder in a temporary directory (removed afterwards), set up as
// the service's own integration tests set it up (quick password hashing, few threads). A test
// that needs other scripts registers them instead of the game's.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class MainThreadQueue;
}

namespace server {
class ScriptRegistry;
class Service;
}

namespace apptest {

class TestService {
public:
    TestService();
    explicit TestService(const std::function<void(server::ScriptRegistry&)>& registerScripts);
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

// A client of the service without the app: drains the queue its callbacks come back through until
// `done` holds; false after 30 s (real time).
bool DrainUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done);

}  // namespace apptest
