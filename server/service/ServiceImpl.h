#pragma once
// The parts of the service and how they are wired; shared by Service.cpp (composition, start and
// stop), ServiceRouting.cpp (addresses and operations) and Outbox.cpp. Not for other callers.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/service/AccountOperations.h"
#include "server/service/Call.h"
#include "server/service/Files.h"
#include "server/service/HttpServer.h"
#include "server/service/Mailer.h"
#include "server/service/Metrics.h"
#include "server/service/PasswordResets.h"
#include "server/service/PlayerOperations.h"
#include "server/service/PushRelay.h"
#include "server/service/RateLimiter.h"
#include "server/service/RealTime.h"
#include "server/service/ScriptRegistry.h"
#include "server/service/Service.h"
#include "server/service/ServiceConfig.h"
#include "server/service/Sessions.h"
#include "server/service/WorkerPool.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server {

struct Service::Impl {
    using Json = nlohmann::ordered_json;
    explicit Impl(ServiceConfig c) : config(std::move(c)) {}

    // Which pool an operation runs on: password hashing has threads of its own, so a storm of
    // password sign-ins cannot hold up anything else.
    enum class Lane { Workers, Passwords };
    // What an operation answers: its "data" value, or the whole body already written as text.
    struct Reply {
        Reply(Json value) : data(std::move(value)) {}  // NOLINT: every handler returns its value
        static Reply Body(std::string text) {
            Reply reply{Json()};
            reply.body = std::move(text);
            return reply;
        }
        Json data;
        std::optional<std::string> body;
    };
    using Handler = std::function<Reply(const Call&)>;
    struct Operation {
        bool needsSession;
        Handler fn;
        std::function<Lane(const Json& data)> lane;  // empty: Workers
        std::string service, name;                   // for the log
    };

    // One request on its way from the network to its answer.
    struct Exchange {
        HttpRequest request;
        HttpServer::Respond respond;
        std::string route = "other";
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        Json data;  // the call's "data", once read
    };
    using ExchangePtr = std::shared_ptr<Exchange>;

    ServiceConfig config;
    ScriptRegistry scripts;
    Metrics metrics;
    RateLimiter limiter;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::AccountStore> accounts;
    std::unique_ptr<Sessions> sessions;
    std::unique_ptr<Mailer> mailer;
    std::unique_ptr<RealTime> realTime;
    std::unique_ptr<PushRelay> push;
    std::unique_ptr<Files> files;
    std::unique_ptr<PasswordResets> resets;
    std::unique_ptr<AccountOperations> accountOps;
    std::unique_ptr<PlayerOperations> playerOps;
    std::map<std::string, Operation> operations;
    std::unique_ptr<WorkerPool> workers;
    std::unique_ptr<WorkerPool> passwords;
    std::unique_ptr<HttpServer> http;

    std::string host;
    std::uint16_t port = 0;
    std::atomic<bool> running{false};
    bool started = false;
    std::mutex stopMutex;
    std::condition_variable stoppedCv;
    bool stopped = false;

    std::string BaseUrl() const;
    std::string PublicUrl() const;
    int EffectiveThreads() const;

    // Service.cpp
    void OpenStorage();
    void BuildParts();
    void RunTask(const ScriptRegistry::TaskEntry& task);
    void Cleanup();
    void WarmUp();
    void Spread(ScriptContext& own, int count, const ScriptContext::Part& part);

    // ServiceRouting.cpp
    void BuildOperations();
    HttpServer::Handlers MakeHandlers();
    void OnRequest(HttpRequest request, HttpServer::Respond respond);
    void OnUpgrade(HttpRequest request, std::function<void(HttpServer::Upgrade)> decide);
    HttpServer::Upgrade DecideUpgrade(const HttpRequest& request);
    // Runs work, turns what it throws into the error answer, and answers unless work handed the
    // exchange on (nullopt).
    void Complete(const ExchangePtr& exchange, const std::function<std::optional<HttpResponse>()>& work);
    void Finish(Exchange& exchange, HttpResponse response);
    std::optional<HttpResponse> Route(const ExchangePtr& exchange);
    std::optional<HttpResponse> HandleCall(const ExchangePtr& exchange);
    HttpResponse RunOperation(const ExchangePtr& exchange, const Operation& operation, const Call& call);
    Sessions::Resolved RequireSession(const HttpRequest& request);
    Reply RunScript(const Call& call);
    Json DeleteAccount(const Call& call);

    // Outbox.cpp
    void SendOutgoing(ScriptContext& context);
};

}  // namespace server
