// The call's outbox keeps what a transaction queued only when that transaction commits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "server/service/ScriptContext.h"
#include "server/service/ServiceConfig.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"

namespace server {
namespace {

// Drives a ScriptContext directly on a SQLite file in a temporary folder, with no service or
// network. Frames are only queued, so tests read the outbox to see what would be sent.
class ScriptContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("quibbix-context-" + store::AccountStore::NewId());
        std::filesystem::create_directories(folder_);
        db_ = store::Database::Open("sqlite:" + (folder_ / "context.db").string());
        accounts_ = std::make_unique<store::AccountStore>(*db_);
        db_->Migrate();
        // The foreign key is deferred, so inserting a child without its parent succeeds and the
        // violation appears at commit. That gives the tests a transaction whose work finishes but
        // whose commit fails.
        db_->Transact([](store::Tx& tx) {
            tx.ExecScript(
                "CREATE TABLE parent (id TEXT PRIMARY KEY);"
                "CREATE TABLE child (ref TEXT REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED);");
        });
        context_ = std::make_unique<ScriptContext>("caller", false, *db_, *accounts_, config_);
    }

    void TearDown() override {
        // Taken down in reverse order of construction, because the context was built on the store
        // and the database, and the store on the database. The file is removed after the database
        // is closed.
        context_.reset();
        accounts_.reset();
        db_.reset();
        std::filesystem::remove_all(folder_);
    }

    void Queue(const std::string& to) { context_->SendMatchEvent(to, "SUBMIT_TURN", "m", {{"n", 1}}); }

    // Lists recipients in the order queued, which lets a test tell by name which frames survived.
    std::vector<std::string> Recipients() const {
        std::vector<std::string> to;
        for (const auto& event : context_->MatchEvents()) to.push_back(event.toProfileId);
        return to;
    }

    std::filesystem::path folder_;
    ServiceConfig config_;
    std::unique_ptr<store::Database> db_;
    std::unique_ptr<store::AccountStore> accounts_;
    std::unique_ptr<ScriptContext> context_;
};

// Each transaction queues one frame to "inside" after one queued before it to "before".
TEST_F(ScriptContextTest, ATransactionThatDoesNotCommitTakesItsFramesWithIt) {
    struct Case {
        const char* name;
        std::function<void(store::Tx&)> body;
    };
    const Case cases[] = {
        {"the work throws", [](store::Tx&) { throw std::runtime_error("refused"); }},
        {"the commit fails", [](store::Tx& tx) { tx.Exec("INSERT INTO child VALUES ('missing')"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one context, so frames left from the previous case have to go first.
        context_->ClearOutgoing();
        Queue("before");
        EXPECT_ANY_THROW(context_->Transact([&](store::Tx& tx) {
            Queue("inside");
            c.body(tx);
        }));
        // A failed transaction removes just what was queued within it; "before" was queued outside
        // and stays for now. It belongs to no committed transaction, though, so DropUncommitted
        // then removes it.
        EXPECT_EQ(Recipients(), std::vector<std::string>{"before"});
        context_->DropUncommitted();
        EXPECT_TRUE(Recipients().empty()) << "nothing was committed";
    }
}

TEST_F(ScriptContextTest, WhatACommittedTransactionQueuedStaysWhenTheCallIsRefusedAfterwards) {
    // Transact hands back what the work returns, here 7, once the commit has gone through.
    const int answer = context_->Transact([&](store::Tx& tx) {
        tx.Exec("INSERT INTO parent VALUES ('p')");
        Queue("committed");
        return 7;
    });
    EXPECT_EQ(answer, 7);
    // Queued after the commit and outside any transaction, so DropUncommitted takes this frame and
    // leaves "committed" in place.
    Queue("after");
    context_->DropUncommitted();
    EXPECT_EQ(Recipients(), std::vector<std::string>{"committed"});
}

}  // namespace
}  // namespace server
