/*
 * Keeps named counters as rows of one table, read and written inside the caller's transaction.
 */
#include "server/scripts/Statistics.h"

#include "server/store/Tx.h"

namespace server::scripts {

void Statistics::Add(store::Tx& tx, const std::string& name, std::int64_t amount) {
    // The first amount creates the row and later ones add to it: 5, then 3, gives 8.
    tx.Exec(
        "INSERT INTO qb_statistics (name, value) VALUES ($1, $2) ON CONFLICT (name) DO UPDATE SET "
        "value = qb_statistics.value + $2",
        {name, amount});
}

std::int64_t Statistics::Get(store::Tx& tx, const std::string& name) {
    auto rows = tx.Exec("SELECT value FROM qb_statistics WHERE name = $1", {name});
    return rows.empty() ? 0 : rows.front()["value"].AsInt();
}

}  // namespace server::scripts
