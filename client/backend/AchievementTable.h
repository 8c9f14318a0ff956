#pragma once
// The twelve achievements: four groups of three tiers (1 bronze, 2 silver, 3 gold), with the
// text keys of their congratulation and of what earns them. The lobby's checks, its header
// icons and the achievements view read them from here.

#include <array>
#include <string_view>

enum class AchievementGroup { Consecutive = 0, Won = 1, Top100 = 2, Winner = 3 };

struct AchievementInfo {
    std::string_view name;  // "row3" ... "winneryear"
    AchievementGroup group;
    int tier;                     // 1 bronze, 2 silver, 3 gold
    std::string_view contentKey;  // the congratulation ("won_bronze")
    std::string_view earnKey;     // what earns it ("earn_won50")
};

struct AchievementGroupInfo {
    AchievementGroup group;
    std::string_view id;           // the popup's id: "consecutive", "won", "top100", "winner"
    std::string_view headlineKey;  // "consecutive_wins", "games_won", "top_100", "winner"
    std::string_view glyph;        // the icon's sign
    bool grantedByService;         // the service grants it; the client only shows it
};

class AchievementTable {
public:
    // In the order of the award state: the consecutive wins, the games won, the top 100 and the
    // winner, each bronze, silver, gold.
    static const std::array<AchievementInfo, 12>& All();
    static const std::array<AchievementGroupInfo, 4>& Groups();
    static const AchievementGroupInfo& Group(AchievementGroup group);
    // The entry of a name; null for a name that is none of the twelve.
    static const AchievementInfo* Find(std::string_view name);
    // The name of a group's tier (1..3).
    static std::string_view Name(AchievementGroup group, int tier);

    AchievementTable() = delete;
};
