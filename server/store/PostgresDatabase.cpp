#include "server/store/PostgresDatabase.h"

#include <poll.h>

#include <pqxx/pqxx>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <set>
#include <thread>
#include <unordered_map>

namespace server::store {

namespace {

constexpr std::size_t kMaxCachedStatements = 512;
constexpr std::size_t kMaxPayload = 7999;
constexpr pqxx::oid kBoolOid = 16;
constexpr pqxx::oid kInt8Oid = 20;
constexpr pqxx::oid kInt2Oid = 21;
constexpr pqxx::oid kInt4Oid = 23;
// Any fixed number: every process migrating the same database takes the same lock.
constexpr std::int64_t kMigrationLock = 7161923485;

// Turns libpqxx's exceptions into the store's. Messages are the server's, never the URL.
[[noreturn]] void Rethrow(const std::string& context) {
    try {
        throw;
    } catch (const StoreError&) {
        throw;
    } catch (const pqxx::integrity_constraint_violation& e) {
        throw ConstraintError(context + ": " + e.what());
    } catch (const pqxx::transaction_rollback& e) {
        throw ConflictError(context + ": " + e.what());
    } catch (const pqxx::broken_connection& e) {
        throw UnavailableError(context + ": no connection to the database: " + e.what());
    } catch (const pqxx::in_doubt_error& e) {
        throw UnavailableError(context + ": the connection was lost during the commit: " + e.what());
    } catch (const pqxx::disk_full& e) {
        throw UnavailableError(context + ": " + e.what(), true);
    } catch (const pqxx::sql_error& e) {
        // Class 57 (operator intervention: shutting down, starting up, backend terminated) and
        // class 08 (connection exception) mean the server cannot serve now, not a bad statement.
        const std::string state = e.sqlstate();
        if (state.rfind("57", 0) == 0 || state.rfind("08", 0) == 0)
            throw UnavailableError(context + ": the database is not available: " + e.what());
        throw StoreError(context + ": " + e.what());
    } catch (const std::exception& e) {
        throw StoreError(context + ": " + e.what());
    }
}

// Only the first six characters after leading whitespace are compared, in either case: "  select
// 1" gives true, while a query that opens with WITH gives false.
bool IsSelect(std::string_view sql) {
    std::size_t at = 0;
    while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
    if (sql.size() - at < 6) return false;
    std::string word;
    for (std::size_t i = at; i < at + 6; ++i) word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
    return word == "SELECT";
}

// Values arrive as text and the column type decides what they become: an integer column's "42"
// becomes the integer 42, a boolean "t" becomes 1 and "f" 0. Other types, such as numeric, stay
// text.
Value FieldValue(const pqxx::field& field) {
    if (field.is_null()) return Value();
    std::string text(field.c_str(), field.size());
    switch (field.type()) {
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid:
        return Value(Value(text).AsInt());
    case kBoolOid:
        return Value(std::int64_t{text == "t" ? 1 : 0});
    default:
        return Value(std::move(text));
    }
}

}  // namespace

// Prepared statements exist only in the server session that prepared them, so the cache of their
// names belongs to the connection and is discarded with it.
struct PostgresDatabase::Connection {
    std::unique_ptr<pqxx::connection> conn;
    std::unordered_map<std::string, std::string> prepared;  // SQL text -> statement name
    int nextStatement = 0;
    bool broken = false;
};

// Holds references to a connection and a transaction that RunTransaction owns, so it must not be
// kept after the callback returns.
class PostgresDatabase::PgTx final : public Tx {
public:
    PgTx(Connection& connection, pqxx::work& work) : connection_(connection), work_(work) {}

    void Notify(const std::string& channel, const std::string& payload) override {
        CheckChannel(channel);
        if (payload.size() > kMaxPayload) throw StoreError("notification payload too long");
        // The server sends the notification only when the transaction commits, so a rollback also
        // cancels it. The function form accepts bound parameters, which the NOTIFY statement does
        // not.
        Exec("SELECT pg_notify($1, $2)", {channel, payload});
    }
    Engine GetEngine() const override { return Engine::Postgres; }
    void ExecScript(const std::string& sql) override {
        try {
            // Sent without parameters as plain text, which lets one call hold several statements
            // separated by ";". A prepared statement can hold only one.
            work_.exec(sql);
        } catch (...) {
            Rethrow("script");
        }
    }

protected:
    Result Run(std::string_view sql, std::span<const Value> params) override {
        CheckParams(params);
        // Sized once and never grown, because pointers refers into these strings. Reallocation
        // could move short strings, whose characters are stored inside the object, and leave the
        // pointers dangling.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> pointers(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            // The pointer stays null and is sent as SQL NULL; an empty text gets a real pointer
            // and stays an empty string.
            if (params[i].IsNull()) continue;
            texts[i] = params[i].AsText();
            pointers[i] = texts[i].c_str();
        }
        try {
            pqxx::result result = work_.exec_prepared(StatementName(sql), pqxx::prepare::make_dynamic_params(pointers));
            auto columns = std::make_shared<std::vector<std::string>>();
            for (pqxx::row_size_type c = 0; c < result.columns(); ++c) columns->emplace_back(result.column_name(c));
            std::vector<Row> rows;
            rows.reserve(result.size());
            for (const auto& row : result) {
                std::vector<Value> values;
                values.reserve(row.size());
                for (const auto& field : row) values.push_back(FieldValue(field));
                rows.emplace_back(columns, std::move(values));
            }
            // The server reports a row count for SELECT too. Forcing 0 keeps the number to changed
            // rows: an UPDATE of three rows gives 3, a SELECT returning three gives 0.
            std::int64_t affected = IsSelect(sql) ? 0 : static_cast<std::int64_t>(result.affected_rows());
            return Result(std::move(rows), affected);
        } catch (...) {
            Rethrow("statement");
        }
    }

private:
    const std::string& StatementName(std::string_view sql) {
        std::string key(sql);
        if (auto it = connection_.prepared.find(key); it != connection_.prepared.end()) return it->second;
        // The cache is keyed by the exact SQL text, so statements with values written into them
        // would fill it. Once 512 texts are held, the next new one drops them all, which bounds
        // what the server session keeps.
        if (connection_.prepared.size() >= kMaxCachedStatements) {
            for (const auto& [text, name] : connection_.prepared) connection_.conn->unprepare(name);
            connection_.prepared.clear();
        }
        // The counter keeps running after the cache is cleared, so a name is not used twice on one
        // connection: after "qb511" comes "qb512".
        std::string name = "qb" + std::to_string(connection_.nextStatement++);
        connection_.conn->prepare(name, key);
        return connection_.prepared.emplace(std::move(key), std::move(name)).first->second;
    }

    Connection& connection_;
    pqxx::work& work_;
};

// Owns the listening connection: LISTEN and UNLISTEN requests are queued to it because a
// libpqxx connection belongs to one thread, and it wakes every 50 ms to take them.
class PostgresDatabase::NotificationThread {
public:
    NotificationThread(std::string url, ListenerRegistry& registry, int pauseMs)
        : url_(std::move(url)), registry_(registry), pauseMs_(pauseMs) {
        thread_ = std::thread([this] { Loop(); });
    }
    ~NotificationThread() {
        stop_ = true;
        thread_.join();
    }

    // Returns once the server has confirmed the LISTEN, except when called from a callback on
    // this thread, which cannot wait for itself.
    void Listen(const std::string& channel) {
        auto done = Queue(channel, true);
        // get() also rethrows a failure stored in the promise, which is how the caller learns that
        // the LISTEN did not succeed.
        if (std::this_thread::get_id() != thread_.get_id()) done.get();
    }
    void Unlisten(const std::string& channel) { Queue(channel, false); }

private:
    // Constructing a receiver makes libpqxx issue the LISTEN, and destroying it ends the
    // subscription, so an entry in receivers_ stands for an active channel.
    class Receiver final : public pqxx::notification_receiver {
    public:
        Receiver(pqxx::connection_base& conn, const std::string& channel, ListenerRegistry& registry)
            : pqxx::notification_receiver(conn, channel), registry_(registry) {}
        void operator()(const std::string& payload, int) override { registry_.Deliver(channel(), payload); }

    private:
        ListenerRegistry& registry_;
    };

    struct Request {
        std::string channel;
        bool listen;
        std::promise<void> done;
    };

    std::future<void> Queue(const std::string& channel, bool listen) {
        // The future is taken under the same lock as the push. Otherwise the thread could swap the
        // queue away in between, and back() would no longer be this request.
        std::lock_guard lock(mutex_);
        requests_.push_back(Request{channel, listen, {}});
        return requests_.back().done.get_future();
    }

    void Loop() {
        while (!stop_) {
            try {
                if (!conn_) Reconnect();
                TakeRequests();
                conn_->await_notification(0, 50000);
            } catch (const std::exception&) {
                // The connection dropped: open a new one and listen again after a pause.
                receivers_.clear();
                conn_.reset();
                FailRequests();
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(pauseMs_);
                while (!stop_ && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        receivers_.clear();
        conn_.reset();
        FailRequests();
    }

    void Reconnect() {
        conn_ = std::make_unique<pqxx::connection>(url_);
        for (const auto& channel : channels_)
            receivers_[channel] = std::make_unique<Receiver>(*conn_, channel, registry_);
        // Listening again from here on; what was sent while the connection was down is lost.
        if (connectedBefore_) registry_.Deliver(ListenerRegistry::kReconnected, "");
        // Still false during the first connection, so the OnReconnected callbacks do not run at
        // start-up.
        connectedBefore_ = true;
    }

    void TakeRequests() {
        std::deque<Request> requests;
        {
            std::lock_guard lock(mutex_);
            // The queue is emptied in one swap so that the LISTEN round trips below run without
            // the lock and do not hold up callers of Queue.
            requests.swap(requests_);
        }
        for (auto& request : requests) {
            try {
                if (request.listen) {
                    if (!receivers_.count(request.channel))
                        receivers_[request.channel] = std::make_unique<Receiver>(*conn_, request.channel, registry_);
                    // Recorded only once the receiver exists, so a channel whose LISTEN failed is
                    // not added to those that Reconnect restores.
                    channels_.insert(request.channel);
                } else if (!registry_.Has(request.channel)) {
                    // Checked here, not when queued: a Listen may have come in between.
                    receivers_.erase(request.channel);
                    channels_.erase(request.channel);
                }
                request.done.set_value();
            } catch (...) {
                request.done.set_exception(std::current_exception());
                // Passed on to Loop, which treats the failure as a lost connection and opens a new
                // one.
                throw;
            }
        }
    }

    // Fails the waiting Listen calls instead of leaving them blocked while there is no connection.
    // Queued UNLISTEN requests stay, because Reconnect subscribes again to everything in channels_
    // and they are still needed afterwards.
    void FailRequests() {
        std::lock_guard lock(mutex_);
        for (auto& request : requests_) {
            if (!request.listen) continue;
            request.done.set_exception(std::make_exception_ptr(StoreError("cannot listen: no connection")));
        }
        std::erase_if(requests_, [](const Request& request) { return request.listen; });
    }

    std::string url_;
    ListenerRegistry& registry_;
    int pauseMs_;
    std::atomic<bool> stop_{false};
    // Guards requests_ alone. The connection, receivers and channel set below are used only by the
    // thread running Loop and need no lock.
    std::mutex mutex_;
    std::deque<Request> requests_;
    std::unique_ptr<pqxx::connection> conn_;
    std::map<std::string, std::unique_ptr<Receiver>> receivers_;
    std::set<std::string> channels_;
    bool connectedBefore_ = false;
    std::thread thread_;
};

PostgresDatabase::PostgresDatabase(const std::string& url, const DatabaseOptions& options)
    : url_(url), options_(options) {
    // With a size of 0 the wait in Acquire could never see open_ below the limit, and a caller
    // would block forever.
    if (options_.poolSize < 1) options_.poolSize = 1;
    // Connect once now so that a wrong address fails at start-up, not at the first request.
    auto first = Connect();
    Release(std::move(first));
}

PostgresDatabase::~PostgresDatabase() {
    // The thread has to end before the members it uses, such as listeners_, are destroyed.
    std::unique_ptr<NotificationThread> notifications;
    {
        std::lock_guard lock(threadMutex_);
        notifications = std::move(notifications_);
    }
    notifications.reset();  // joins the thread outside the lock
    std::lock_guard lock(poolMutex_);
    idle_.clear();
}

std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::Connect() {
    auto connection = std::make_unique<Connection>();
    try {
        connection->conn = std::make_unique<pqxx::connection>(url_);
        if (!options_.schema.empty()) {
            // Runs outside a transaction block, so SET search_path applies at once and lasts for
            // the whole session.
            pqxx::nontransaction setup(*connection->conn);
            // A schema name cannot be a bound parameter, so it is quoted as an identifier, which
            // also preserves its case.
            std::string schema = connection->conn->quote_name(options_.schema);
            // Created by the first connection only: later ones need no CREATE privilege.
            if (!schemaReady_.exchange(true)) setup.exec("CREATE SCHEMA IF NOT EXISTS " + schema);
            setup.exec("SET search_path TO " + schema);
        }
    } catch (...) {
        Rethrow("connect");
    }
    return connection;
}

// A pooled connection is idle between transactions and never listens, so the server has
// nothing to say to it: anything readable on its socket (in practice the goodbye of a server
// that closed it) means it is to be replaced. This costs no round trip, and it keeps the next
// transaction's BEGIN from failing on a dead connection.
bool PostgresDatabase::StillOpen(Connection& connection) {
    int socket = connection.conn->is_open() ? connection.conn->sock() : -1;
    if (socket < 0) return false;
    pollfd check{socket, POLLIN, 0};
    // The timeout of 0 makes poll return at once. Only a result of 0, nothing pending, counts as
    // open; readable data, a hang-up or a poll error all lead to replacement.
    return ::poll(&check, 1, 0) == 0;
}

std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::Acquire() {
    {
        std::unique_lock lock(poolMutex_);
        // open_ counts idle connections as well as those in use, so taking an idle one leaves it
        // unchanged. With poolSize 8 and all eight in use, the caller waits here, without a time
        // limit, until Release signals.
        poolFree_.wait(lock, [&] { return !idle_.empty() || open_ < options_.poolSize; });
        while (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            if (StillOpen(*connection)) return connection;
            --open_;  // the server closed it while it was idle: replace it
        }
        // The place is reserved before connecting, because Connect runs without the lock and other
        // threads could otherwise exceed the limit meanwhile. If it fails, the place is given back
        // and one waiter is woken to try.
        ++open_;
    }
    try {
        return Connect();
    } catch (...) {
        std::lock_guard lock(poolMutex_);
        --open_;
        poolFree_.notify_one();
        throw;
    }
}

void PostgresDatabase::Release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(poolMutex_);
    if (connection->broken || !connection->conn->is_open()) {
        --open_;
    } else {
        idle_.push_back(std::move(connection));
    }
    // Signalled in both cases: a returned connection and a freed place each satisfy the wait in
    // Acquire.
    poolFree_.notify_one();
}

void PostgresDatabase::RunTransaction(const std::function<void(Tx&)>& fn) {
    // Comes before Acquire so that a nested call throws at once. With poolSize 1 it would
    // otherwise wait for the connection its own thread holds.
    NestingGuard nesting(this);
    auto connection = Acquire();
    try {
        {
            // Lives in an inner block so that, when something throws, its destructor rolls back
            // before the connection is released to another thread.
            std::unique_ptr<pqxx::work> work;
            try {
                work = std::make_unique<pqxx::work>(*connection->conn);
            } catch (...) {
                Rethrow("begin");
            }
            PgTx tx(*connection, *work);
            fn(tx);
            try {
                // Deferred constraints are checked at this point, so a ConstraintError can still
                // appear after every statement has succeeded.
                work->commit();
            } catch (...) {
                Rethrow("commit");
            }
        }
    } catch (...) {
        // An ordinary SQL error leaves the connection open, and after the rollback it goes back to
        // the pool for reuse.
        if (!connection->conn->is_open()) connection->broken = true;
        Release(std::move(connection));
        throw;
    }
    Release(std::move(connection));
}

void PostgresDatabase::LockForMigration(Tx& tx) {
    // Blocks while another transaction holds the same lock. The server releases it at commit or
    // rollback, so there is no unlock call.
    tx.Exec("SELECT pg_advisory_xact_lock($1)", {kMigrationLock});
}

Database::ListenerId PostgresDatabase::Listen(const std::string& channel, Listener listener) {
    CheckChannel(channel);
    // Registered before the LISTEN is requested, so a notification arriving as soon as the
    // subscription is active already finds its callback.
    auto id = listeners_.Add(channel, std::move(listener)).first;
    try {
        // Every Listen waits for the server's confirmation (another thread's LISTEN of the same
        // channel may still be queued); the lock is not held while waiting.
        ListenThread().Listen(channel);
    } catch (...) {
        // Undoes the registration, since the caller gets an exception instead of an id and could
        // not remove the callback itself.
        listeners_.Remove(id);
        Rethrow("listen");
    }
    return id;
}

void PostgresDatabase::Unlisten(ListenerId id) {
    auto [channel, last] = listeners_.Remove(id);
    // An unknown id yields last as false, so nothing is queued. The reconnect channel exists only
    // in the registry and has no subscription on the server to end.
    if (last && channel != ListenerRegistry::kReconnected) ListenThread().Unlisten(channel);
}

Database::ListenerId PostgresDatabase::OnReconnected(std::function<void()> fn) {
    // The wrapper drops the payload, which means nothing here. Registering does not start the
    // listening thread; that happens with the first Listen.
    return listeners_.Add(ListenerRegistry::kReconnected, [fn = std::move(fn)](const std::string&) { fn(); }).first;
}

PostgresDatabase::NotificationThread& PostgresDatabase::ListenThread() {
    std::lock_guard lock(threadMutex_);
    if (!notifications_) notifications_ = std::make_unique<NotificationThread>(url_, listeners_, std::max(1, options_.relistenPauseMs));
    return *notifications_;
}

}  // namespace server::store
