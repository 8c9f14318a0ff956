/*
 * Exercises the database layer through the engine-parameterised fixture: schema steps,
 * transactions, value binding, concurrent access and notifications. The tests reach a fresh store
 * through db(), and open a second handle with Open() where another service process has to be
 * imitated. Notification tests pass payloads from the delivering thread to the test thread through
 * an Inbox. Two groups stand apart: a checkpoint test that manages its own SQLite file so it can
 * measure it, and a suite for behaviour that only PostgreSQL has.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/server/store/StoreFixture.h"

namespace server::store {
namespace {

using testing::StoreTest;

class DatabaseTest : public StoreTest {
protected:
    // Has to run before CountNotes or any statement on notes, since each test starts on an empty
    // store. Both body and n are nullable, so tests may leave them out.
    void CreateNotes() {
        db().RegisterMigrations("notes", {"CREATE TABLE notes (id TEXT PRIMARY KEY, body TEXT, n BIGINT)"});
        db().Migrate();
    }
    std::int64_t CountNotes() { return db().Exec("SELECT count(*) AS n FROM notes").front()["n"].AsInt(); }
};

TEST_P(DatabaseTest, MigrationsApplyOnceInOrderAndAgainOnlyNewSteps) {
    db().RegisterMigrations("demo", {"CREATE TABLE demo (id {{AUTO_ID}}, name TEXT NOT NULL)",
                                     "ALTER TABLE demo ADD COLUMN note TEXT"});
    db().Migrate();
    // The second call must find nothing to do; running step 1 again would fail because demo
    // already exists.
    db().Migrate();
    EXPECT_EQ(db().AppliedVersion("demo"), 2);
    // A module that was never registered reads as version 0 instead of raising an error.
    EXPECT_EQ(db().AppliedVersion("unknown"), 0);

    // A later build appends a step; only that one runs (a rerun of step 1 would fail).
    auto again = Open();
    again->RegisterMigrations("demo", {"CREATE TABLE demo (id {{AUTO_ID}}, name TEXT NOT NULL)",
                                       "ALTER TABLE demo ADD COLUMN note TEXT",
                                       "CREATE INDEX demo_name ON demo (name)"});
    again->Migrate();
    EXPECT_EQ(again->AppliedVersion("demo"), 3);
    // The bookkeeping table holds one row per applied step, so three steps over two runs must give
    // exactly 3.
    auto rows = again->Exec("SELECT count(*) AS n FROM schema_migrations WHERE module = $1", {"demo"});
    EXPECT_EQ(rows.front()["n"].AsInt(), 3);

    // The generated key counts up on both engines.
    auto first = db().Exec("INSERT INTO demo (name, note) VALUES ($1, $2) RETURNING id", {"a", "x"});
    auto second = db().Exec("INSERT INTO demo (name, note) VALUES ($1, $2) RETURNING id", {"b", "y"});
    EXPECT_TRUE(first.front()["id"].IsInt());
    // Only the order of the keys is asserted, not that they are consecutive.
    EXPECT_LT(first.front()["id"].AsInt(), second.front()["id"].AsInt());
}

TEST_P(DatabaseTest, FailingMigrationStepLeavesItsVersionUnapplied) {
    // Step 2 creates half and then fails, because okay already exists from step 1. The failure
    // comes after a successful statement, which is what makes the rollback visible.
    db().RegisterMigrations("broken", {"CREATE TABLE okay (id TEXT)",
                                       "CREATE TABLE half (id TEXT); CREATE TABLE okay (id TEXT)"});
    EXPECT_THROW(db().Migrate(), StoreError);
    // Step 1 stays committed although a later step of the same Migrate call failed, so the version
    // is 1 and not 0.
    EXPECT_EQ(db().AppliedVersion("broken"), 1);
    // The first statement of the failed step was rolled back with it.
    EXPECT_THROW(db().Exec("SELECT id FROM half"), StoreError);
}

TEST_P(DatabaseTest, ThrowingTransactionLeavesNothing) {
    CreateNotes();
    // Both inserts succeed here, so the rollback is caused by the callback's exception alone,
    // which must also reach the caller of Transact.
    EXPECT_THROW(db().Transact([](Tx& tx) {
        tx.Exec("INSERT INTO notes (id, body) VALUES ($1, $2)", {"a", "first"});
        tx.Exec("INSERT INTO notes (id, body) VALUES ($1, $2)", {"b", "second"});
        throw std::runtime_error("changed my mind");
    }),
                 std::runtime_error);
    EXPECT_EQ(CountNotes(), 0);

    // A failing statement in the middle rolls back the statements before it.
    EXPECT_THROW(db().Transact([](Tx& tx) {
        tx.Exec("INSERT INTO notes (id, body) VALUES ($1, $2)", {"c", "third"});
        // Repeats the primary key "c", which must surface as ConstraintError and take the first
        // insert with it.
        tx.Exec("INSERT INTO notes (id, body) VALUES ($1, $2)", {"c", "again"});
    }),
                 ConstraintError);
    EXPECT_EQ(CountNotes(), 0);

    // The database is still usable afterwards.
    db().Exec("INSERT INTO notes (id, body) VALUES ($1, $2)", {"d", "fourth"});
    EXPECT_EQ(CountNotes(), 1);
}

TEST_P(DatabaseTest, ValuesSurviveLiterally) {
    CreateNotes();
    // Each text would come back changed or break the statement if it were spliced into the SQL,
    // read as a placeholder, cut short or re-encoded.
    const std::vector<std::string> texts = {
        "",
        "O'Brien said \"hi\"",
        "'); DROP TABLE notes; --",
        "$1 $2 ? :name @x",
        "backslash \\ and newline\nand tab\t",
        "Grüße, 名前, emoji \xF0\x9F\x98\x80",
    };
    // The index serves as the id, so the loop below can fetch each text without using the text
    // itself in the query.
    for (std::size_t i = 0; i < texts.size(); ++i)
        db().Exec("INSERT INTO notes (id, body, n) VALUES ($1, $2, $3)", {std::to_string(i), texts[i], nullptr});
    // The number is -(2^53 + 1), which a double cannot hold. A detour through floating point would
    // return -9007199254740992 instead.
    db().Exec("INSERT INTO notes (id, body, n) VALUES ($1, $2, $3)", {"null", nullptr, std::int64_t{-9007199254740993}});

    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto row = db().Exec("SELECT body, n FROM notes WHERE id = $1", {std::to_string(i)}).front();
        EXPECT_TRUE(row["body"].IsText()) << i;
        EXPECT_EQ(row["body"].AsText(), texts[i]) << i;
        EXPECT_TRUE(row["n"].IsNull()) << i;
    }
    auto nullRow = db().Exec("SELECT body, n FROM notes WHERE id = $1", {"null"}).front();
    EXPECT_TRUE(nullRow["body"].IsNull());
    EXPECT_TRUE(nullRow["n"].IsInt());
    EXPECT_EQ(nullRow["n"].AsInt(), -9007199254740993);

    // Empty text and NULL stay apart in comparisons too.
    EXPECT_EQ(db().Exec("SELECT id FROM notes WHERE body = $1", {""}).size(), 1u);
    EXPECT_EQ(db().Exec("SELECT id FROM notes WHERE body IS NULL").size(), 1u);
    // Six texts plus the row "null" make 7, which also shows that the DROP TABLE text was stored
    // and not run.
    EXPECT_EQ(CountNotes(), static_cast<std::int64_t>(texts.size() + 1));
}

TEST_P(DatabaseTest, MisusedStatementsAreRefusedWithoutChange) {
    CreateNotes();
    // The label is printed only when a case fails to throw, to tell the cases apart in the output.
    struct Case {
        const char* what;
        std::string sql;
        std::vector<Value> params;
    };
    // The NUL case passes the length 3 explicitly, because a std::string built from the bare
    // literal would end after "a" and the case would test nothing.
    const std::vector<Case> cases = {
        {"too few parameters", "INSERT INTO notes (id, body) VALUES ($1, $2)", {"x"}},
        {"too many parameters", "INSERT INTO notes (id) VALUES ($1)", {"x", "y"}},
        {"NUL in text", "INSERT INTO notes (id, body) VALUES ($1, $2)", {"x", std::string("a\0b", 3)}},
        {"syntax", "INSERT INTO notes VALUES (", {}},
        {"two statements", "INSERT INTO notes (id) VALUES ('y'); DELETE FROM notes", {}},
        {"unknown table", "SELECT id FROM nothing_here", {}},
    };
    for (const auto& c : cases) EXPECT_THROW(db().Exec(c.sql, c.params), StoreError) << c.what;
    EXPECT_EQ(CountNotes(), 0);
    // Here the unknown column is in the SQL, so the statement itself is refused. The check after
    // the insert covers a valid statement whose result is asked for a column it does not have.
    EXPECT_THROW(db().Exec("SELECT missing FROM notes").front(), StoreError);
    db().Exec("INSERT INTO notes (id) VALUES ($1)", {"z"});
    // Needs the row "z", since the name is looked up on a row. A missing column must raise an
    // error and not read as NULL.
    EXPECT_THROW(db().Exec("SELECT id FROM notes").front()["missing"], StoreError);
}

TEST_P(DatabaseTest, PortableDialectRunsAlike) {
    CreateNotes();
    // In the update branch notes.n is the stored number and excluded.n the one offered by the
    // insert. The first call inserts 5, the second meets the same id and stores 5 + 2 = 7;
    // RETURNING yields the stored result on both paths.
    const char* upsert =
        "INSERT INTO notes (id, body, n) VALUES ($1, $2, $3)"
        " ON CONFLICT (id) DO UPDATE SET body = excluded.body, n = notes.n + excluded.n RETURNING n";
    EXPECT_EQ(db().Exec(upsert, {"k", "Alpha", 5}).front()["n"].AsInt(), 5);
    EXPECT_EQ(db().Exec(upsert, {"k", "Beta", 2}).front()["n"].AsInt(), 7);
    for (const char* id : {"m1", "m2", "m3"}) db().Exec("INSERT INTO notes (id, body) VALUES ($1, $2)", {id, id});

    // The pattern leaves out "k" and matches m1, m2 and m3; offset 1 skips m1 and limit 2 keeps
    // the other two.
    auto page = db().Exec("SELECT id FROM notes WHERE id LIKE $1 ORDER BY id LIMIT $2 OFFSET $3", {"m%", 2, 1});
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0]["id"].AsText(), "m2");
    EXPECT_EQ(page[1]["id"].AsText(), "m3");

    // Both sides are lowered because LIKE ignores ASCII case in SQLite but not in PostgreSQL. Only
    // "Beta" matches, so the maximum is 7 over one row.
    auto found = db().Exec("SELECT coalesce(max(n), 0) AS top, count(*) AS rows_seen FROM notes"
                           " WHERE lower(body) LIKE lower($1)",
                           {"%BET%"});
    EXPECT_EQ(found.front()["top"].AsInt(), 7);
    EXPECT_EQ(found.front()["rows_seen"].AsInt(), 1);
    EXPECT_EQ(db().Exec("SELECT CAST($1 AS TEXT) || '!' AS t", {"x"}).front()["t"].AsText(), "x!");
}

TEST_P(DatabaseTest, AffectedCountsChangedRows) {
    CreateNotes();
    for (const char* id : {"a", "b", "c"}) db().Exec("INSERT INTO notes (id, n) VALUES ($1, 1)", {id});
    // Rows b and c go from 1 to 2 while a stays at 1; the DELETE below relies on that and removes
    // exactly two rows.
    EXPECT_EQ(db().Exec("UPDATE notes SET n = n + 1 WHERE id <> $1", {"a"}).Affected(), 2);
    // Rows returned are not rows changed: a SELECT reports 0 even though three rows come back.
    EXPECT_EQ(db().Exec("SELECT id FROM notes").Affected(), 0);
    EXPECT_EQ(db().Exec("DELETE FROM notes WHERE n = $1 RETURNING id", {2}).Affected(), 2);
    // Row "a" survived the DELETE because its n is 1, so the insert conflicts, is skipped and
    // counts as 0.
    EXPECT_EQ(db().Exec("INSERT INTO notes (id) VALUES ($1) ON CONFLICT (id) DO NOTHING", {"a"}).Affected(), 0);
}

TEST_P(DatabaseTest, TransactionsDoNotNest) {
    CreateNotes();
    // The callback goes through db() instead of the Tx it was given. That must be refused, not run
    // outside the open transaction.
    EXPECT_THROW(db().Transact([&](Tx&) { db().Exec("SELECT id FROM notes"); }), StoreError);
    // The outer transaction released everything: the next one runs.
    EXPECT_EQ(CountNotes(), 0);
}

// A read runs beside an open write transaction without waiting for it and sees only what was
// committed; it cannot write, notify or nest.
TEST_P(DatabaseTest, ReadsRunBesideAWriterAndOnlyRead) {
    CreateNotes();
    db().Exec("INSERT INTO notes (id, body, n) VALUES ('a', 'committed', 1)");
    // Guards the two flags below. The threads wait on flags and not on bare signals, so a notify
    // sent before the other side waits is not lost.
    std::mutex m;
    std::condition_variable cv;
    bool written = false, read = false;
    std::thread writer([&] {
        db().Transact([&](Tx& tx) {
            tx.Exec("INSERT INTO notes (id, body, n) VALUES ('b', 'open', 2)");
            std::unique_lock lock(m);
            written = true;
            cv.notify_all();
            // Keeps the transaction open until the main thread has read; waiting releases m, so
            // that thread can proceed. The limit of 10 seconds lets the writer commit even if the
            // read were blocked by it, so the test would end instead of hanging.
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return read; });
        });
    });
    {
        std::unique_lock lock(m);
        // Once this returns, row b is inserted but not committed, which is the state the read
        // below has to meet.
        cv.wait(lock, [&] { return written; });
    }
    // Must see only the committed row a, hence the size of 1 checked after the join.
    const auto seen = db().Read([&](Tx& tx) { return tx.Exec("SELECT id FROM notes ORDER BY id").size(); });
    {
        std::lock_guard lock(m);
        read = true;
    }
    cv.notify_all();
    // Transact has returned in the writer once the join completes, so the next read must count
    // both rows.
    writer.join();
    EXPECT_EQ(seen, 1u);
    EXPECT_EQ(db().Read([&](Tx& tx) { return tx.Exec("SELECT count(*) AS n FROM notes").front()["n"].AsInt(); }), 2);

    // The refusal of writes and notifications inside a read is checked on SQLite only; the nesting
    // checks after this block hold for both engines.
    if (GetParam() == Engine::Sqlite) {
        EXPECT_THROW(db().Read([&](Tx& tx) { tx.Exec("INSERT INTO notes (id, body, n) VALUES ('c', 'x', 3)"); }),
                     StoreError);
        EXPECT_THROW(db().Read([&](Tx& tx) { tx.Notify("notes", "x"); }), StoreError);
        EXPECT_EQ(CountNotes(), 2);
    }
    // Mixed nesting is refused in both directions: a plain call inside a read, and a read inside a
    // write transaction.
    EXPECT_THROW(db().Read([&](Tx&) { db().Exec("SELECT id FROM notes"); }), StoreError);
    EXPECT_THROW(db().Transact([&](Tx&) { db().Read([](Tx&) {}); }), StoreError);
}

TEST_P(DatabaseTest, ConcurrentOptimisticUpdatesLoseNoIncrement) {
    CreateNotes();
    db().Exec("INSERT INTO notes (id, n) VALUES ($1, 0)", {"counter"});
    constexpr int kThreads = 4;
    constexpr int kIncrements = 25;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kIncrements; ++i) {
                for (;;) {
                    try {
                        auto n = db().Exec("SELECT n FROM notes WHERE id = $1", {"counter"}).front()["n"].AsInt();
                        // The update applies only if n is still the value just read. If two
                        // threads both read 7, the first writes 8; the second then matches no row,
                        // gets 0 affected rows and starts again by reading 8.
                        auto done = db().Exec("UPDATE notes SET n = $1 WHERE id = $2 AND n = $3", {n + 1, "counter", n});
                        // Only a changed row ends the retry loop. A ConflictError is swallowed and
                        // leads to another round in the same way.
                        if (done.Affected() == 1) break;
                    } catch (const ConflictError&) {
                    } catch (...) {
                        // An exception that leaves a thread function would terminate the whole
                        // process, so it is counted here and asserted after the join.
                        ++failures;
                        return;
                    }
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    // A single lost update would leave the counter below 4 * 25 = 100.
    EXPECT_EQ(db().Exec("SELECT n FROM notes WHERE id = $1", {"counter"}).front()["n"].AsInt(),
              kThreads * kIncrements);
}

// Collects notifications delivered on any thread.
class Inbox {
public:
    // The callback refers to this Inbox and keeps no list of its own, so all callbacks taken from
    // one Inbox fill the same list.
    Database::Listener Listener() {
        return [this](const std::string& payload) {
            std::lock_guard lock(mutex_);
            payloads_.push_back(payload);
            arrived_.notify_all();
        };
    }
    // Waits up to a few seconds for `count` payloads (delivery from the server is asynchronous).
    std::vector<std::string> WaitFor(std::size_t count) {
        // Returns whatever has arrived when the time runs out, possibly fewer payloads than asked
        // for and possibly more, so callers compare the result themselves.
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return payloads_.size() >= count; });
        return payloads_;
    }
    bool WaitForPayload(const std::string& payload) {
        std::unique_lock lock(mutex_);
        // Searches the whole list on each wake-up, so earlier or repeated payloads do not matter.
        // Returns false on timeout.
        return arrived_.wait_for(lock, std::chrono::seconds(5), [&] {
            return std::find(payloads_.begin(), payloads_.end(), payload) != payloads_.end();
        });
    }
    // Takes a copy without waiting, for checking that something has not arrived.
    std::vector<std::string> Now() {
        std::lock_guard lock(mutex_);
        return payloads_;
    }

private:
    // Guards payloads_, which listeners append to while a test thread reads it.
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> payloads_;
};

TEST_P(DatabaseTest, NotificationsArriveAfterCommitOnly) {
    // Channels are shared by every schema of a PostgreSQL database: a random name per test.
    const std::string channel = "ch_" + AccountStore::NewId();
    Inbox inbox;
    auto id = db().Listen(channel, inbox.Listener());
    EXPECT_THROW(db().Transact([&](Tx& tx) {
        tx.Notify(channel, "rolled back");
        throw std::runtime_error("abort");
    }),
                 std::runtime_error);
    // Quotes, a semicolon and a placeholder in the payload must arrive unchanged.
    db().Notify(channel, "it's \"quoted\"; $1");
    // Comparing the whole list also proves that "rolled back" was not delivered ahead of this
    // payload.
    EXPECT_EQ(inbox.WaitFor(1), std::vector<std::string>{"it's \"quoted\"; $1"});

    Inbox other;
    // The second listener is added before the first is removed, so the channel is never without
    // one.
    db().Listen(channel, other.Listener());
    db().Unlisten(id);
    db().Notify(channel, "after unlisten");
    EXPECT_EQ(other.WaitFor(1), std::vector<std::string>{"after unlisten"});
    // The remaining listener has it, so the removed one would have it by now too.
    EXPECT_EQ(inbox.Now().size(), 1u);
}

TEST_P(DatabaseTest, ListenersMayWriteToTheDatabase) {
    CreateNotes();
    const std::string channel = "ch_" + AccountStore::NewId();
    Inbox done;
    // The row is written before the payload is reported, so once done has it, the query below must
    // find the row.
    db().Listen(channel, [&](const std::string& payload) {
        db().Exec("INSERT INTO notes (id, body) VALUES ($1, $2)", {payload, "from listener"});
        done.Listener()(payload);
    });
    db().Notify(channel, "n1");
    ASSERT_EQ(done.WaitFor(1).size(), 1u);
    EXPECT_EQ(db().Exec("SELECT body FROM notes WHERE id = $1", {"n1"}).front()["body"].AsText(), "from listener");
}

TEST_P(DatabaseTest, ListenersMaySubscribeAndUnsubscribeFromCallbacks) {
    const std::string first = "ch_" + AccountStore::NewId();
    const std::string second = "ch_" + AccountStore::NewId();
    Inbox firstInbox;
    Inbox secondInbox;
    // Captured by reference because the id is known only after Listen returns. The first
    // notification is sent after that assignment, so the callback sees the real id.
    Database::ListenerId firstId = 0;
    firstId = db().Listen(first, [&](const std::string& payload) {
        db().Unlisten(firstId);
        db().Listen(second, secondInbox.Listener());
        firstInbox.Listener()(payload);
    });
    db().Notify(first, "one");
    ASSERT_EQ(firstInbox.WaitFor(1).size(), 1u);
    // A subscription made from a callback may become active a little later: keep sending.
    for (int i = 0; i < 100 && secondInbox.Now().empty(); ++i) {
        db().Notify(second, "two");
        // At 20 ms a round the loop gives up after about two seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(secondInbox.Now().empty());
    db().Notify(first, "not heard");
    db().Notify(second, "barrier");
    // Waits for this payload by name, since a varying number of "two" may come before it. Its
    // arrival is the signal to check that the first inbox heard nothing more.
    EXPECT_TRUE(secondInbox.WaitForPayload("barrier"));
    EXPECT_EQ(firstInbox.Now(), std::vector<std::string>{"one"});
}

TEST_P(DatabaseTest, BadChannelsAndPayloadsAreRefused) {
    Inbox inbox;
    for (const char* channel : {"", "a\"; DROP TABLE x; --", "with space", "dash-ed"}) {
        EXPECT_THROW(db().Listen(channel, inbox.Listener()), StoreError) << channel;
        EXPECT_THROW(db().Notify(channel, "x"), StoreError) << channel;
    }
    // PostgreSQL names hold at most 63 bytes by default, so 64 is the first length refused, and
    // SQLite must keep to the same limit.
    EXPECT_THROW(db().Listen(std::string(64, 'a'), inbox.Listener()), StoreError);
    // PostgreSQL payloads must be shorter than 8000 bytes, so this is the smallest size refused.
    EXPECT_THROW(db().Notify("fine", std::string(8000, 'x')), StoreError);
}

TEST_P(DatabaseTest, ResultValuesReadAlikeOnBothEngines) {
    auto row = db().Exec("SELECT 42 AS n, CAST($1 AS TEXT) AS t, CAST(NULL AS TEXT) AS z, 1 = 1 AS yes", {"17"}).front();
    EXPECT_TRUE(row["n"].IsInt());
    EXPECT_EQ(row["n"].AsText(), "42");
    EXPECT_TRUE(row["t"].IsText());
    // The column is text, yet AsInt parses it; the integer above converts to text in the same way.
    EXPECT_EQ(row["t"].AsInt(), 17);
    EXPECT_TRUE(row[2].IsNull());
    EXPECT_THROW(row["z"].AsText(), StoreError);
    EXPECT_EQ(row["z"].TextOr("none"), "none");
    // SQLite yields the integer 1 for a comparison and PostgreSQL a boolean; AsBool has to accept
    // both.
    EXPECT_TRUE(row["yes"].AsBool());
    EXPECT_EQ(row.Columns(), (std::vector<std::string>{"n", "t", "z", "yes"}));
    // Four columns have the positions 0 to 3, so 4 is the first one out of range.
    EXPECT_THROW(row[4], StoreError);
    EXPECT_THROW(Value("4x").AsInt(), StoreError);
    EXPECT_THROW(Value("").AsInt(), StoreError);
}

TEST_P(DatabaseTest, RefusesUnknownUrlsWithoutShowingThem) {
    // Covers an empty URL, a scheme without a path, an unknown scheme with a password, and a bare
    // path.
    for (const char* url : {"", "sqlite:", "mysql://u:secret@h/db", "/tmp/file.db"}) {
        try {
            Database::Open(url);
            ADD_FAILURE() << url;
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
        }
    }
}

// Creates each test once per engine; the PostgreSQL ones skip themselves in SetUp when no server
// is configured.
QUIBBIX_STORE_ENGINES(DatabaseTest);

// Commits never checkpoint; the background checkpoint still moves the WAL into the database
// file, so the log does not grow without end.
TEST(SqliteCheckpoints, TheWalReachesTheFileWithoutACommitDoingIt) {
    const auto folder = std::filesystem::temp_directory_path() / ("quibbix-ckpt-" + AccountStore::NewId());
    std::filesystem::create_directories(folder);
    const auto file = folder / "ckpt.db";
    {
        // The inner scope closes the database before its folder is removed. The file is measured
        // while the handle is open, because SQLite normally checkpoints when the last connection
        // closes, which would hide a missing background checkpoint.
        auto db = Database::Open("sqlite:" + file.string());
        db->Exec("CREATE TABLE t (id BIGINT PRIMARY KEY, body TEXT NOT NULL)");
        const auto emptySize = std::filesystem::file_size(file);
        for (int i = 0; i < 300; ++i) db->Exec("INSERT INTO t (id, body) VALUES ($1, $2)", {i, std::string(4000, 'x')});
        bool moved = false;
        for (int attempt = 0; attempt < 200 && !moved; ++attempt) {
            // The bodies alone take 300 * 4000 = 1,200,000 bytes, so growth beyond that means the
            // rows are in the main file and not just in the log. The loop allows about four
            // seconds.
            moved = std::filesystem::file_size(file) > emptySize + 300 * 4000;
            if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(db->Exec("SELECT count(*) AS n FROM t").front()["n"].AsInt(), 300);
    }
    std::filesystem::remove_all(folder);
}

// SQLite notifications stay in one process; these run on PostgreSQL only.
class PostgresOnlyTest : public StoreTest {};

TEST_P(PostgresOnlyTest, NotificationsReachOtherProcesses) {
    // Capitals matter because PostgreSQL folds unquoted names to lower case, so a listener and a
    // sender that treated the name differently would never meet.
    const std::string channel = "Mixed_Case_" + AccountStore::NewId();
    auto other = Open();
    Inbox inbox;
    other->Listen(channel, inbox.Listener());
    db().Notify(channel, "one");
    // Both go out with one commit and must keep their order, after "one".
    db().Transact([&](Tx& tx) {
        tx.Notify(channel, "two");
        tx.Notify(channel, "three");
    });
    EXPECT_EQ(inbox.WaitFor(3), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_P(PostgresOnlyTest, LostConnectionsAreReplaced) {
    // Remembers which server process serves the pool, so the end of the test can tell a new
    // connection from the old one.
    auto pid = db().Exec("SELECT pg_backend_pid() AS pid").front()["pid"].AsInt();
    const std::string channel = "ch_" + AccountStore::NewId();
    Inbox inbox;
    db().Listen(channel, inbox.Listener());
    auto admin = Open();
    // With a timeout the call waits until the backend has gone.
    admin->Exec("SELECT pg_terminate_backend($1, $2) AS done", {pid, 5000});
    // The listening connection is found by the channel in its last statement.
    auto listening = admin->Exec("SELECT pg_terminate_backend(pid, 5000) AS done FROM pg_stat_activity WHERE query LIKE $1",
                                 {"%LISTEN%" + channel + "%"});
    // The random channel name singles out one connection. The searching query does not match
    // itself, because the name travels as a parameter and is not in its text.
    ASSERT_EQ(listening.size(), 1u);
    EXPECT_TRUE(listening.front()["done"].AsBool());

    // The pool notices the closed connection before using it and opens a new one.
    EXPECT_EQ(db().Exec("SELECT 1 AS one").front()["one"].AsInt(), 1);
    // A different process id proves that the connection was replaced.
    EXPECT_NE(db().Exec("SELECT pg_backend_pid() AS pid").front()["pid"].AsInt(), pid);

    // The listener reconnects and listens again; notifications sent meanwhile may be lost.
    for (int i = 0; i < 100 && inbox.Now().empty(); ++i) {
        db().Notify(channel, "back");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(inbox.Now().empty());
}

TEST_P(PostgresOnlyTest, WrongAddressFailsAtOpen) {
    // The extra parameter is joined with an ampersand, so the configured URL is expected to have a
    // query part already.
    EXPECT_THROW(Database::Open(url_ + "&user=nobody_here"), StoreError);
}

// Written out instead of using the shared macro, which would add SQLite as well.
INSTANTIATE_TEST_SUITE_P(store, PostgresOnlyTest, ::testing::Values(Engine::Postgres), testing::EngineName);

}  // namespace
}  // namespace server::store
