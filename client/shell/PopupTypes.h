#pragma once
// The kinds of popup; each has its own popup object in PopupManager.

enum class PopupTypes {
    BASIC = 0,
    WON = 1,
    LOST = 2,
    TURNTAKEN = 3,
    PLAYEROPTIONS = 4,
    CREATEPLAYER = 5,
    CAMERAGALLERY = 6,
    LANGUAGE = 7,
    UPGRADE = 8,
    GAMEERROR = 9,
    ACHIEVEMENT = 10,
    LEAGUEEXPLAIN = 11,
    LEADERROR = 12,
};
