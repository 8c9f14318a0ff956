#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "server/store/StoreError.h"
#include "server/store/Tx.h"

namespace server::store {

struct DatabaseOptions {
    // PostgreSQL: the most connections open at once (each Transact holds one).
    int poolSize = 8;
    // SQLite: how long a statement waits for a lock held by another process before it fails
    // with ConflictError.
    int busyTimeoutMs = 5000;
    // PostgreSQL: a schema to work in (created if missing, then the only entry of search_path).
    // Empty: the server's default. Tests use a random name so parallel runs never meet.
    std::string schema;
    // PostgreSQL: how long the listening connection waits after it was lost before it connects
    // and listens again (notifications sent in between are lost; OnReconnected says so).
    int relistenPauseMs = 200;
};

// A database opened from a URL:
//   "sqlite:/path/to/file.db"         one file in WAL mode (created if missing)
//   "sqlite::memory:"                 a private in-memory database (tests)
//   "postgresql://user@host/db?..."   any libpq connection URI ("postgres://" too)
//
// Thread-safe: the service calls it from every thread of its pool. Transactions never nest: a
// Transact called from inside another on the same thread throws StoreError.
class Database {
public:
    using Listener = std::function<void(const std::string& payload)>;
    using ListenerId = std::uint64_t;
    using ProfileCleanup = std::function<void(Tx&, const std::string& profileId)>;

    static std::unique_ptr<Database> Open(const std::string& url, const DatabaseOptions& options = {});

    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual Engine GetEngine() const = 0;

    // Runs fn in one transaction and commits it; any exception from fn or from a statement rolls
    // everything back and propagates. Returns what fn returns.
    template <class F>
    auto Transact(F&& fn) -> std::invoke_result_t<F&, Tx&> {
        using R = std::invoke_result_t<F&, Tx&>;
        if constexpr (std::is_void_v<R>) {
            RunTransaction([&](Tx& tx) { fn(tx); });
        } else {
            std::optional<R> out;
            RunTransaction([&](Tx& tx) { out.emplace(fn(tx)); });
            return std::move(*out);
        }
    }

    // As Transact, for work that only reads. SQLite runs it on one of a pool of read
    // connections (a deferred transaction on a snapshot, beside the one writer), so reads run in
    // parallel with each other and with a write; a statement that writes, or Notify, is refused
    // there. PostgreSQL runs it as Transact.
    template <class F>
    auto Read(F&& fn) -> std::invoke_result_t<F&, Tx&> {
        using R = std::invoke_result_t<F&, Tx&>;
        if constexpr (std::is_void_v<R>) {
            RunRead([&](Tx& tx) { fn(tx); });
        } else {
            std::optional<R> out;
            RunRead([&](Tx& tx) { out.emplace(fn(tx)); });
            return std::move(*out);
        }
    }

    // One statement in a transaction of its own.
    Result Exec(std::string_view sql, std::initializer_list<Value> params = {});
    Result Exec(std::string_view sql, const std::vector<Value>& params);

    // Versioned schema changes of one module ("account", "match", ...): steps[0] is version 1,
    // steps[1] version 2, and so on. Append new steps; never edit or reorder applied ones.
    // A step may hold several statements separated by ";" and the tokens of README.md
    // ({{AUTO_ID}}). Registering a module twice replaces its list.
    void RegisterMigrations(const std::string& module, std::vector<std::string> steps);
    // Applies every registered step not applied yet, in order of registration of the modules
    // and of the steps, each step in one transaction together with its record in
    // schema_migrations. Safe to call again and from several processes at once.
    void Migrate();
    // The highest applied version of a module, 0 when none.
    int AppliedVersion(const std::string& module);

    // Work that deleting a profile must also do in the module's own tables (run inside the
    // deleting transaction by AccountStore::DeleteProfile, in order of registration).
    void RegisterProfileCleanup(const std::string& module, ProfileCleanup cleanup);
    void RunProfileCleanups(Tx& tx, const std::string& profileId);

    // Real-time notification between service processes.
    // PostgreSQL: LISTEN/NOTIFY on a dedicated connection read by a background thread, so every
    // process on the same database hears every Notify; callbacks run on that thread.
    // SQLite: in-process only (one service process owns the file); callbacks run on the
    // committing thread right after the commit, outside any transaction.
    // Channel names: 1..63 characters of A-Z a-z 0-9 _ (StoreError otherwise). Payloads: at most
    // 7999 bytes. Callbacks must be quick and must not throw (exceptions are swallowed).
    // Listen returns once the subscription is active; a listener added just after a Notify may
    // still receive that notification. After Unlisten returns the callback is never called.
    virtual ListenerId Listen(const std::string& channel, Listener listener) = 0;
    virtual void Unlisten(ListenerId id) = 0;
    // Called each time the listening connection was lost and is open again, once every channel
    // is listened anew (PostgreSQL only; SQLite never loses one). Notifications sent in between
    // are lost, so whoever keeps state from them reads it afresh here. Runs like a listener, on
    // the listening thread; Unlisten(id) ends it.
    virtual ListenerId OnReconnected(std::function<void()> fn) = 0;
    // A notification in a transaction of its own (see Tx::Notify).
    void Notify(const std::string& channel, const std::string& payload);

    // Escapes %, _ and \ of outside text for a LIKE pattern written `LIKE $1 ESCAPE '\'`, so
    // that a search for "50%_off" matches only that text: "%" + EscapeLike(text) + "%".
    static std::string EscapeLike(std::string_view text);

    // Throws StoreError unless the name is a valid channel.
    static void CheckChannel(const std::string& channel);

protected:
    Database() = default;
    virtual void RunTransaction(const std::function<void(Tx&)>& fn) = 0;
    virtual void RunRead(const std::function<void(Tx&)>& fn) { RunTransaction(fn); }
    // Serialises migrations between processes (PostgreSQL: an advisory transaction lock;
    // SQLite's write transactions are serial already).
    virtual void LockForMigration(Tx&) {}

    // Marks this thread as inside a transaction of this database for its lifetime; throws
    // StoreError when it already is.
    class NestingGuard {
    public:
        explicit NestingGuard(const Database* database);
        ~NestingGuard();
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        const Database* database_;
    };

private:
    void MigrateModule(const std::string& module, const std::vector<std::string>& steps);

    std::mutex registryMutex_;
    std::vector<std::pair<std::string, std::vector<std::string>>> migrations_;
    std::vector<std::pair<std::string, ProfileCleanup>> cleanups_;
};

}  // namespace server::store
