#pragma once

// The service's storage in one include: Database (engine-neutral SQL over SQLite or
// PostgreSQL, transactions, migrations, notifications) and AccountStore (the account tables).
#include "server/store/AccountRecords.h"
#include "server/store/AccountStore.h"
#include "server/store/Database.h"
#include "server/store/Result.h"
#include "server/store/StoreError.h"
#include "server/store/Tx.h"
#include "server/store/Value.h"
