#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Result.h"
#include "server/store/Value.h"

namespace server::store {

enum class Engine { Sqlite, Postgres };

// One open transaction, handed to the function given to Database::Transact. It is valid only
// during that call and only on that thread.
//
// Statements use the portable dialect described in README.md: placeholders $1..$n, every
// parameter bound (never spliced into the text), one statement per call. Each distinct text is
// prepared once per connection and reused.
//
// A failing statement throws (ConstraintError, ConflictError or StoreError) and the whole
// transaction is rolled back when the exception leaves Transact. Do not catch and carry on
// inside the transaction: PostgreSQL refuses every further statement of a failed transaction.
// Use ON CONFLICT ... DO NOTHING / DO UPDATE where a clash is expected.
class Tx {
public:
    virtual ~Tx() = default;

    Result Exec(std::string_view sql, std::initializer_list<Value> params = {}) {
        return Run(sql, std::span<const Value>(params.begin(), params.size()));
    }
    Result Exec(std::string_view sql, const std::vector<Value>& params) {
        return Run(sql, std::span<const Value>(params.data(), params.size()));
    }

    // Queues a notification that listeners of `channel` receive once this transaction commits
    // (nothing is sent when it rolls back). See Database::Listen.
    virtual void Notify(const std::string& channel, const std::string& payload) = 0;

    virtual Engine GetEngine() const = 0;

    // Runs one or more statements separated by ";" without parameters and without preparing
    // them: for schema changes in migrations only, never for text that holds outside input.
    virtual void ExecScript(const std::string& sql) = 0;

protected:
    virtual Result Run(std::string_view sql, std::span<const Value> params) = 0;
    // Throws StoreError when a text parameter holds a NUL character, which PostgreSQL cannot
    // store; both engines refuse it so that they behave alike.
    static void CheckParams(std::span<const Value> params);
};

}  // namespace server::store
