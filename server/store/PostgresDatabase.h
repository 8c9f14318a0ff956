#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/Database.h"
#include "server/store/ListenerRegistry.h"

namespace server::store {

// The networked engine: a pool of libpqxx connections (one per running transaction, at most
// poolSize, opened on demand) and, once something listens, one more connection owned by a
// background thread that waits for notifications.
class PostgresDatabase final : public Database {
public:
    PostgresDatabase(const std::string& url, const DatabaseOptions& options);
    ~PostgresDatabase() override;

    Engine GetEngine() const override { return Engine::Postgres; }
    ListenerId Listen(const std::string& channel, Listener listener) override;
    void Unlisten(ListenerId id) override;
    ListenerId OnReconnected(std::function<void()> fn) override;

protected:
    void RunTransaction(const std::function<void(Tx&)>& fn) override;
    void LockForMigration(Tx& tx) override;

private:
    struct Connection;
    class PgTx;
    class NotificationThread;

    std::unique_ptr<Connection> Connect();
    std::unique_ptr<Connection> Acquire();
    static bool StillOpen(Connection& connection);
    void Release(std::unique_ptr<Connection> connection);
    // Started on first use; lives until the database is destroyed.
    NotificationThread& ListenThread();

    std::string url_;
    DatabaseOptions options_;
    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_ = 0;
    std::atomic<bool> schemaReady_{false};
    ListenerRegistry listeners_;
    std::mutex threadMutex_;
    std::unique_ptr<NotificationThread> notifications_;
};

}  // namespace server::store
