#pragma once
// Moved to the data layer; kept so older includes build.
#include "client/backend/SendPushDataObject.h"
