#pragma once
// A real quibbix service in this process on 127.0.0.1 and a free port, with the game scripts,
// a fresh SQLite file and data folder in a temporary directory (removed afterwards), set up as
// the service's own integration tests set it up (quick password hashing, few threads).

#include <filesystem>
#include <memory>
#include <string>

namespace server {
class Service;
}

namespace apptest {

class TestService {
public:
    TestService();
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
