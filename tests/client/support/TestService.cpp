/*
 * Runs a real server::Service inside the test process on a loopback port. The constructors all end
 * in Start, which keeps the options and scripts, makes a fresh folder and hands over to Launch;
 * StartAgain calls Launch with the same kept values, so a restarted service finds its old database
 * and configuration. A null service_ means stopped, and Stop, StartAgain, url and the destructor
 * all branch on it. DrainUntil is independent of the class and pumps a callback queue.
 */
#include "tests/client/support/TestService.h"

#include "platform/engine/MainThreadQueue.h"
#include "server/service/GameScripts.h"
#include "server/scripts/ScriptEnv.h"
#include "server/service/Service.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace apptest {

namespace {
std::atomic<int> counter{0};
}

TestService::TestService(const TestServiceOptions& options) { Start(options, nullptr); }

// judge_ is filled in the initialiser list because Start launches the service at once and Launch
// hands the judge on. It reaches the scripts only when options.seed is set.
TestService::TestService(const TestServiceOptions& options, TestBoardJudge judge) : judge_(std::move(judge)) {
    Start(options, nullptr);
}

TestService::TestService(const std::function<void(server::ScriptRegistry&)>& registerScripts) {
    Start({}, registerScripts);
}

void TestService::Start(const TestServiceOptions& options,
                        const std::function<void(server::ScriptRegistry&)>& registerScripts) {
    options_ = options;
    registerScripts_ = registerScripts;
    // The process id keeps parallel test processes apart, the counter the services within one
    // process. Clearing the folder first removes what an earlier process with the same id may have
    // left.
    folder_ = std::filesystem::temp_directory_path() /
              ("quibbix-app-service-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    Launch("127.0.0.1:0");
}

void TestService::Restart() {
    Stop();
    StartAgain();
}

void TestService::Stop() {
    if (!service_) return;
    // The first launch asks for port 0, so the system picks one. The number must be read while the
    // service still exists; StartAgain and url() use it afterwards.
    port_ = service_->Port();
    service_->Stop();
    service_.reset();
}

void TestService::StartAgain() {
    if (!service_) Launch("127.0.0.1:" + std::to_string(port_));
}

void TestService::Launch(const std::string& listen) {
    const TestServiceOptions& options = options_;
    const auto& registerScripts = registerScripts_;
    server::ServiceConfig config;
    config.listen = listen;
    config.databaseUrl = "sqlite:" + (folder_ / "service.db").string();
    config.dataDir = (folder_ / "data").string();
    config.threads = 2;
    config.logLevel = "warn";
    config.passwordHash.opsLimit = 1;
    config.passwordHash.memLimitBytes = 8u << 20;
    if (options.botsWithoutDelay) {
        config.bots.minDelaySeconds = 0;
        config.bots.maxDelaySeconds = 0;
    }
    if (options.clock) config.clock = options.clock;
    service_ = std::make_unique<server::Service>(config);
    // One script set is registered, before the service starts. The test's own scripts win, and a
    // seed then has no effect.
    if (registerScripts)
        registerScripts(service_->Scripts());
    else if (options.seed)
        server::scripts::RegisterGameScripts(service_->Scripts(), std::make_shared<server::scripts::GameRuntime>(
                                                                      *options.seed, server::scripts::SettingOverrides{},
                                                                      judge_));
    else
        server::RegisterGameScripts(service_->Scripts());
    service_->Start();
}

TestService::~TestService() {
    if (service_) service_->Stop();
    service_.reset();
    // With an error_code, remove_all reports a failed deletion instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string TestService::url() const {
    return service_ ? service_->BaseUrl() : "http://127.0.0.1:" + std::to_string(port_);
}

bool DrainUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the clock, so one that already holds gives true without
    // draining.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace apptest
