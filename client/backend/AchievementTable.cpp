/*
 * Holds the achievements and their groups as constant tables and answers lookups by name, by group
 * and by group with tier. The searches are linear, and what they return points into data that
 * lives as long as the program.
 */
#include "client/backend/AchievementTable.h"

namespace {

// The array's size must follow the number of rows: a missing row would leave an entry with an
// empty name.
constexpr std::array<AchievementInfo, 12> kAll{{
    {"row3", AchievementGroup::Consecutive, 1, "wins_bronze", "earn_row3"},
    {"row5", AchievementGroup::Consecutive, 2, "wins_silver", "earn_row5"},
    {"row10", AchievementGroup::Consecutive, 3, "wins_gold", "earn_row10"},
    {"won50", AchievementGroup::Won, 1, "won_bronze", "earn_won50"},
    {"won100", AchievementGroup::Won, 2, "won_silver", "earn_won100"},
    {"won500", AchievementGroup::Won, 3, "won_gold", "earn_won500"},
    {"top100week", AchievementGroup::Top100, 1, "t100_bronze", "earn_top100week"},
    {"top100month", AchievementGroup::Top100, 2, "t100_silver", "earn_top100month"},
    {"top100year", AchievementGroup::Top100, 3, "t100_gold", "earn_top100year"},
    {"winnerweek", AchievementGroup::Winner, 1, "top_bronze", "earn_winnerweek"},
    {"winnermonth", AchievementGroup::Winner, 2, "top_silver", "earn_winnermonth"},
    {"winneryear", AchievementGroup::Winner, 3, "top_gold", "earn_winneryear"},
}};

// Must stay in the order of the enum's values, because Group uses the value as the index: Top100
// is 2 and so picks the third row.
constexpr std::array<AchievementGroupInfo, 4> kGroups{{
    {AchievementGroup::Consecutive, "consecutive", "consecutive_wins", "\u00bb", true},
    {AchievementGroup::Won, "won", "games_won", "\u2605", true},
    {AchievementGroup::Top100, "top100", "top_100", "\u2191", false},
    {AchievementGroup::Winner, "winner", "winner", "\u265b", false},
}};

}  // namespace

const std::array<AchievementInfo, 12>& AchievementTable::All() { return kAll; }
const std::array<AchievementGroupInfo, 4>& AchievementTable::Groups() { return kGroups; }

const AchievementGroupInfo& AchievementTable::Group(AchievementGroup group) {
    return kGroups[static_cast<std::size_t>(group)];
}

const AchievementInfo* AchievementTable::Find(std::string_view name) {
    for (const AchievementInfo& a : kAll)
        if (a.name == name) return &a;
    return nullptr;
}

// A tier outside 1 to 3 matches no row and gives an empty name.
std::string_view AchievementTable::Name(AchievementGroup group, int tier) {
    for (const AchievementInfo& a : kAll)
        if (a.group == group && a.tier == tier) return a.name;
    return {};
}
