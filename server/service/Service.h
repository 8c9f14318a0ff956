#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/service/HttpRequest.h"
#include "server/service/HttpResponse.h"
#include "server/service/ScriptRegistry.h"
#include "server/service/ServiceConfig.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server {

// The whole backend service in one object: opens and migrates the database, serves HTTP and
// WebSocket on a few network threads, runs handlers and the registered scripts on a bounded
// worker pool (password hashing on a pool of its own). Tests start it in-process:
//
//   server::ServiceConfig config;
//   config.listen = "127.0.0.1:0";
//   config.databaseUrl = "sqlite:" + dir + "/test.db";
//   config.dataDir = dir;
//   server::Service service(config);
//   server::RegisterGameScripts(service.Scripts());   // the game (qb_server_scripts)
//   std::uint16_t port = service.Start();
//   ...
//   service.Stop();
class Service {
public:
    explicit Service(ServiceConfig config);
    ~Service();  // stops the service if it still runs
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Register scripts, tasks and database set-up here before Start.
    ScriptRegistry& Scripts();

    // Opens and migrates the database without serving (the migrate and admin commands); Start
    // does it itself when needed.
    void Prepare();
    // Opens and migrates the database, binds, starts the threads and returns the bound port.
    // Throws std::runtime_error (bad listen address, port taken, database unusable).
    std::uint16_t Start();
    // Closes the listener and every socket, waits for requests in progress, joins the threads.
    // Safe to call twice.
    void Stop();
    // Blocks until Stop has been called (from another thread or a signal handler thread).
    void Wait();

    bool Running() const;
    std::uint16_t Port() const;
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;
    const ServiceConfig& Config() const;

    // Valid between Start and the destructor.
    store::Database& Db();
    store::AccountStore& Accounts();

    // Answers one request as if it had come over the network and waits for the answer (the fuzz
    // targets drive the service without sockets). Valid between Start and Stop.
    HttpResponse Answer(HttpRequest request);

    // Runs a registered periodic task now, on the calling thread, and sends what it queued.
    // Throws std::out_of_range for an unknown name.
    void RunTask(const std::string& name);

    // Runs the periodic cleanup now, on the calling thread: expired sessions and their sockets,
    // stale pushes and relayed frames (the service does it every 10 minutes).
    void RunCleanup();

    // Sends what a context queued (events, pushes, mails); the service does this itself after
    // each script and task.
    void SendOutgoing(ScriptContext& context);

    // Requests waiting for a request worker (not those running; tests wait on it).
    std::size_t QueuedRequests() const;
    // Number of real-time sockets this process holds for a player (tests wait on it).
    int RealTimeSocketsOf(const std::string& profileId) const;
    int PushSocketsOf(const std::string& pushId) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
