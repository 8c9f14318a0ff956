#include "server/store/SqliteDatabase.h"

#include <algorithm>
#include <chrono>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace server::store {

namespace {

// SQLite's primary result codes as the store's error types.
[[noreturn]] void ThrowFor(int code, const std::string& message) {
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        throw ConstraintError(message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw ConflictError(message);
    case SQLITE_FULL:
        throw UnavailableError(message + " (the disk is full)", true);
    default:
        throw StoreError(message);
    }
}

// Statements come from code, so their number is bounded; the cap only guards against a caller
// that builds statement texts at run time.
constexpr std::size_t kMaxCachedStatements = 512;
constexpr std::size_t kMaxPayload = 7999;

// Resets a statement and drops its bindings however the execution ends.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementReset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* stmt_;
};

Value ColumnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return Value();
    case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(stmt, column));
        return Value(std::string(text));
    }
    default: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        int size = sqlite3_column_bytes(stmt, column);
        return Value(std::string(bytes ? bytes : "", static_cast<std::size_t>(size)));
    }
    }
}

}  // namespace

class SqliteDatabase::SqliteTx final : public Tx {
public:
    explicit SqliteTx(SqliteDatabase& owner) : owner_(owner) {}

    void Notify(const std::string& channel, const std::string& payload) override {
        if (owner_.reader_) throw StoreError("a read transaction cannot send notifications");
        CheckChannel(channel);
        if (payload.size() > kMaxPayload) throw StoreError("notification payload too long");
        notes_.emplace_back(channel, payload);
    }
    Engine GetEngine() const override { return Engine::Sqlite; }
    void ExecScript(const std::string& sql) override { owner_.ExecScript(sql); }

    std::vector<std::pair<std::string, std::string>> TakeNotes() { return std::move(notes_); }

protected:
    Result Run(std::string_view sql, std::span<const Value> params) override {
        CheckParams(params);
        return owner_.Run(sql, params);
    }

private:
    SqliteDatabase& owner_;
    std::vector<std::pair<std::string, std::string>> notes_;
};

SqliteDatabase::SqliteDatabase(const std::string& path, const DatabaseOptions& options)
    : path_(path), options_(options) {
    OpenConnection(path, options);
    try {
        if (path != ":memory:") ExecScript("PRAGMA journal_mode=WAL");
        ExecScript("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON");
        if (path != ":memory:") StartCheckpoints(path);
    } catch (...) {
        StopCheckpoints();
        sqlite3_close_v2(db_);
        throw;
    }
}

SqliteDatabase::SqliteDatabase(const std::string& path, const DatabaseOptions& options, ReaderTag)
    : path_(path), options_(options), reader_(true) {
    OpenConnection(path, options);
    try {
        ExecScript("PRAGMA query_only=ON; PRAGMA foreign_keys=ON");
    } catch (...) {
        sqlite3_close_v2(db_);
        throw;
    }
}

void SqliteDatabase::OpenConnection(const std::string& path, const DatabaseOptions& options) {
    // SQLite's memory statistics take one process-wide mutex on every allocation, which
    // serialised reads running on separate connections. Only possible before SQLite starts.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (code != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw StoreError("cannot open SQLite database " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);
}

SqliteDatabase::~SqliteDatabase() {
    idleReaders_.clear();  // every reader is back: no Read runs while the database goes
    StopCheckpoints();
    FinalizeStatements();
    sqlite3_close_v2(db_);  // the last connection to close checkpoints what is left
}

namespace {
constexpr auto kCheckpointEvery = std::chrono::milliseconds(200);
}

void SqliteDatabase::StartCheckpoints(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(checkpointDb_);
        checkpointDb_ = nullptr;
        return;  // commits then checkpoint as SQLite does by default
    }
    // A connection learns that the file is in WAL mode when it first reads it.
    sqlite3_exec(checkpointDb_, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
    ExecScript("PRAGMA wal_autocheckpoint=0");
    checkpointer_ = std::thread([this] {
        std::unique_lock lock(checkpointMutex_);
        while (!checkpointWake_.wait_for(lock, kCheckpointEvery, [this] { return stopping_; })) {
            lock.unlock();
            // PASSIVE: copies what no reader needs and never waits for the writer.
            sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    });
}

void SqliteDatabase::StopCheckpoints() {
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(checkpointMutex_);
            stopping_ = true;
        }
        checkpointWake_.notify_all();
        checkpointer_.join();
    }
    if (checkpointDb_) sqlite3_close_v2(checkpointDb_);
    checkpointDb_ = nullptr;
}

void SqliteDatabase::FinalizeStatements() {
    for (auto& [sql, prepared] : statements_) sqlite3_finalize(prepared.stmt);
    statements_.clear();
}

void SqliteDatabase::Fail(int code, const std::string& context) {
    ThrowFor(code, context + ": " + sqlite3_errmsg(db_));
}

void SqliteDatabase::ExecScript(const std::string& sql) {
    char* error = nullptr;
    int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        ThrowFor(code, message);
    }
}

const SqliteDatabase::Prepared& SqliteDatabase::Prepare(std::string_view sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    if (statements_.size() >= kMaxCachedStatements) FinalizeStatements();
    std::string key(sql);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int code = sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size() + 1), SQLITE_PREPARE_PERSISTENT,
                                  &stmt, &tail);
    if (code != SQLITE_OK) Fail(code, "prepare");
    if (stmt == nullptr) throw StoreError("empty statement");
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\n' && *tail != '\t' && *tail != '\r' && *tail != ';') {
            sqlite3_finalize(stmt);
            throw StoreError("one statement per call");
        }
    }
    // What every run needs is looked up once: the index of each of $1..$n and the column names.
    Prepared prepared{stmt, {}, {}};
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const std::string name = "$" + std::to_string(i);
        const int index = sqlite3_bind_parameter_index(stmt, name.c_str());
        if (index == 0) {
            sqlite3_finalize(stmt);
            throw StoreError("placeholders must be $1..$n; " + name + " is missing");
        }
        prepared.parameters.push_back(index);
    }
    auto columns = std::make_shared<std::vector<std::string>>();
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) columns->emplace_back(sqlite3_column_name(stmt, c));
    prepared.columns = std::move(columns);
    return statements_.emplace(std::move(key), std::move(prepared)).first->second;
}

Result SqliteDatabase::Run(std::string_view sql, std::span<const Value> params) {
    const Prepared& prepared = Prepare(sql);
    sqlite3_stmt* stmt = prepared.stmt;
    StatementReset reset(stmt);
    if (prepared.parameters.size() != params.size())
        throw StoreError("the statement takes " + std::to_string(prepared.parameters.size()) + " parameters, " +
                         std::to_string(params.size()) + " given");
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = prepared.parameters[i];
        const Value& value = params[i];
        int code = SQLITE_OK;
        if (value.IsNull()) {
            code = sqlite3_bind_null(stmt, index);
        } else if (value.IsInt()) {
            code = sqlite3_bind_int64(stmt, index, value.AsInt());
        } else {
            // The parameters outlive the statement's run, and the reset drops the bindings.
            const std::string& text = *value.Text();
            code = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (code != SQLITE_OK) Fail(code, "bind $" + std::to_string(i + 1));
    }

    const int columnCount = static_cast<int>(prepared.columns->size());
    std::vector<Row> rows;
    for (;;) {
        int code = sqlite3_step(stmt);
        if (code == SQLITE_DONE) break;
        if (code != SQLITE_ROW) Fail(code, "statement");
        std::vector<Value> values;
        values.reserve(static_cast<std::size_t>(columnCount));
        for (int c = 0; c < columnCount; ++c) values.push_back(ColumnValue(stmt, c));
        rows.emplace_back(prepared.columns, std::move(values));
    }
    std::int64_t affected = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes64(db_);
    return Result(std::move(rows), affected);
}

namespace {
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
}  // namespace

// A turn holds the writer for about one commit (some 20 µs). A caller that finds it taken spins
// for a few commits' time before it sleeps: waking a sleeping thread took longer than the commit
// it waited for, so with several callers the writer stood idle between commits (four threads
// were no faster than one). At most two callers spin; the others sleep at once.
void SqliteDatabase::LockWriter(std::unique_lock<std::mutex>& lock) {
    constexpr auto kSpinFor = std::chrono::microseconds(150);
    constexpr int kMostSpinning = 2;
    if (lock.try_lock()) return;
    if (spinning_.fetch_add(1, std::memory_order_relaxed) < kMostSpinning) {
        const auto until = std::chrono::steady_clock::now() + kSpinFor;
        do {
            for (int i = 0; i < 16; ++i) {
                CpuRelax();
                if (lock.try_lock()) {
                    spinning_.fetch_sub(1, std::memory_order_relaxed);
                    return;
                }
            }
        } while (std::chrono::steady_clock::now() < until);
    }
    spinning_.fetch_sub(1, std::memory_order_relaxed);
    lock.lock();
}

void SqliteDatabase::RunTransaction(const std::function<void(Tx&)>& fn) {
    std::vector<std::pair<std::string, std::string>> notes;
    {
        NestingGuard nesting(this);
        std::unique_lock lock(mutex_, std::defer_lock);
        LockWriter(lock);
        // Prepared once and reused like every other statement: parsing them anew on each
        // transaction was a good part of a short read's cost.
        Run("BEGIN IMMEDIATE", {});
        SqliteTx tx(*this);
        try {
            fn(tx);
            Run("COMMIT", {});
        } catch (...) {
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        notes = tx.TakeNotes();
    }
    // Outside the transaction and the lock: a listener may run transactions of its own.
    for (const auto& [channel, payload] : notes) listeners_.Deliver(channel, payload);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::TakeReader() {
    std::unique_lock lock(readersMutex_);
    const int most = std::max(1, options_.poolSize);
    readerFree_.wait(lock, [&] { return !idleReaders_.empty() || openReaders_ < most; });
    if (!idleReaders_.empty()) {
        auto reader = std::move(idleReaders_.back());
        idleReaders_.pop_back();
        return reader;
    }
    ++openReaders_;
    lock.unlock();
    try {
        return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(path_, options_, ReaderTag{}));
    } catch (...) {
        lock.lock();
        --openReaders_;
        readerFree_.notify_one();
        throw;
    }
}

void SqliteDatabase::GiveBack(std::unique_ptr<SqliteDatabase> reader) {
    {
        std::lock_guard lock(readersMutex_);
        idleReaders_.push_back(std::move(reader));
    }
    readerFree_.notify_one();
}

void SqliteDatabase::RunRead(const std::function<void(Tx&)>& fn) {
    // A private in-memory database exists on its one connection only.
    if (path_ == ":memory:") return RunTransaction(fn);
    NestingGuard nesting(this);
    auto reader = TakeReader();
    try {
        reader->ReadHere(fn);
    } catch (...) {
        GiveBack(std::move(reader));
        throw;
    }
    GiveBack(std::move(reader));
}

void SqliteDatabase::ReadHere(const std::function<void(Tx&)>& fn) {
    std::lock_guard lock(mutex_);
    Run("BEGIN", {});
    SqliteTx tx(*this);
    try {
        fn(tx);
        Run("COMMIT", {});
    } catch (...) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Database::ListenerId SqliteDatabase::Listen(const std::string& channel, Listener listener) {
    CheckChannel(channel);
    return listeners_.Add(channel, std::move(listener)).first;
}

void SqliteDatabase::Unlisten(ListenerId id) { listeners_.Remove(id); }

// One process owns the file and notifications never leave it: nothing is ever lost.
Database::ListenerId SqliteDatabase::OnReconnected(std::function<void()> fn) {
    return listeners_.Add(ListenerRegistry::kReconnected, [fn = std::move(fn)](const std::string&) { fn(); }).first;
}

}  // namespace server::store
