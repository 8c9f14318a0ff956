/*
 * Registers the service's table definitions with the database, together with the clean-up that
 * runs when a profile is deleted.
 */
#include "server/service/ServiceTables.h"

namespace server {

void ServiceTables::Register(store::Database& database) {
    // The order matters: the second step indexes a table that the first one creates.
    database.RegisterMigrations("service", {
        R"(CREATE TABLE service_push_pending (
            id {{AUTO_ID}},
            push_id TEXT NOT NULL,
            payload TEXT NOT NULL,
            created_at BIGINT NOT NULL
        );
        CREATE INDEX service_push_pending_device ON service_push_pending (push_id, id);
        CREATE TABLE service_file_access (
            cloud_location TEXT PRIMARY KEY,
            owner_id TEXT NOT NULL,
            shareable INTEGER NOT NULL
        );
        CREATE INDEX service_file_access_owner ON service_file_access (owner_id);
        CREATE TABLE service_rtt_outbox (
            id {{AUTO_ID}},
            payload TEXT NOT NULL,
            created_at BIGINT NOT NULL
        ))",
        // The clean-up of old pending pushes goes by age.
        "CREATE INDEX service_push_pending_created ON service_push_pending (created_at)",
    });
    // Uses the transaction it is given, so the rows go or stay together with the profile. Pending
    // pushes are keyed by device and have no owner column, so they cannot be found by profile
    // here.
    database.RegisterProfileCleanup("service", [](store::Tx& tx, const std::string& profileId) {
        tx.Exec("DELETE FROM service_file_access WHERE owner_id = $1", {profileId});
    });
}

}  // namespace server
