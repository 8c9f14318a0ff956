#pragma once

#include <condition_variable>
#include <functional>
#include <string_view>
#include <memory>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/store/Database.h"
#include "server/store/ListenerRegistry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server::store {

// The embedded engine: one file in WAL mode, one connection shared by all threads under a
// mutex (transactions are serial; BEGIN IMMEDIATE takes the write lock up front so a second
// process waits for busyTimeoutMs instead of deadlocking). Notifications stay in the process.
// A file database checkpoints its WAL on a background thread with a connection of its own, so no
// commit pays for a checkpoint. Read (a file database) runs on a pool of up to
// DatabaseOptions::poolSize read connections (deferred transactions, query_only).
class SqliteDatabase final : public Database {
public:
    SqliteDatabase(const std::string& path, const DatabaseOptions& options);
    ~SqliteDatabase() override;

    Engine GetEngine() const override { return Engine::Sqlite; }
    ListenerId Listen(const std::string& channel, Listener listener) override;
    void Unlisten(ListenerId id) override;
    ListenerId OnReconnected(std::function<void()> fn) override;

protected:
    void RunTransaction(const std::function<void(Tx&)>& fn) override;
    void RunRead(const std::function<void(Tx&)>& fn) override;

private:
    class SqliteTx;

    struct Prepared {
        sqlite3_stmt* stmt;
        std::vector<int> parameters;  // the bind index of $1, $2, ...
        std::shared_ptr<const std::vector<std::string>> columns;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    const Prepared& Prepare(std::string_view sql);
    Result Run(std::string_view sql, std::span<const Value> params);
    void ExecScript(const std::string& sql);
    [[noreturn]] void Fail(int code, const std::string& context);
    void FinalizeStatements();
    struct ReaderTag {};
    SqliteDatabase(const std::string& path, const DatabaseOptions& options, ReaderTag);
    void OpenConnection(const std::string& path, const DatabaseOptions& options);
    void ReadHere(const std::function<void(Tx&)>& fn);
    std::unique_ptr<SqliteDatabase> TakeReader();
    void GiveBack(std::unique_ptr<SqliteDatabase> reader);
    void LockWriter(std::unique_lock<std::mutex>& lock);
    void StartCheckpoints(const std::string& path);
    void StopCheckpoints();

    std::mutex mutex_;
    std::atomic<int> spinning_{0};  // callers waiting for the writer by spinning
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, Prepared, TextHash, std::equal_to<>> statements_;
    ListenerRegistry listeners_;

    std::string path_;
    DatabaseOptions options_;
    bool reader_ = false;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<SqliteDatabase>> idleReaders_;
    int openReaders_ = 0;

    sqlite3* checkpointDb_ = nullptr;
    std::thread checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
};

}  // namespace server::store
