#pragma once
// Moved to the lowest client layer; kept so older includes build.
#include "client/time/QB.h"
