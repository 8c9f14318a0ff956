#pragma once
// Every match record in one include.

#include "core/DBGame.h"
#include "core/Game.h"
#include "core/GameFrom.h"
#include "core/GamePlayerStats.h"
#include "core/GameSmall.h"
#include "core/GameStatus.h"
#include "core/TempTile.h"
