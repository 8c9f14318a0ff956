#pragma once
// Moved to the shell (the menus the features share); kept so older includes build.
#include "client/shell/FanMenu.h"
