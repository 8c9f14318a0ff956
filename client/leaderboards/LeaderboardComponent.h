#pragma once
// One row of a leaderboard: the place (a medal for the first three), the picture placeholder with
// the initial, the name, the flag and the score; the player's own row in the `me` colour.

#include "client/backend/LeaderboardData.h"
#include "platform/ui/Color.h"
#include "platform/ui/Component.h"

#include <string>

namespace ui {
class Image;
class Label;
class UIObject;
}  // namespace ui

class LeaderboardComponent : public ui::Component {
public:
    LeaderboardData leadData;
    ui::UIObject* profilePicture = nullptr;  // the picture itself, hidden until one is loaded
    ui::Label* initial = nullptr;            // the placeholder's letter under it
    ui::Image* avatar = nullptr;             // the placeholder's disc
    ui::Label* playerName = nullptr;
    ui::Label* rank = nullptr;
    ui::Label* score = nullptr;
    ui::Image* flag = nullptr;
    ui::Image* medal = nullptr;      // the disc behind the place
    ui::Image* background = nullptr;
    ui::Image* stripe = nullptr;     // the own row's accent at the left edge
    ui::Color me, notMe;        // the row's fill for the player's own row and for others
    ui::Color medalColors[3];   // places 1 (gold), 2 (silver), 3 (bronze)
    ui::Color plainMedal;       // the disc of every other place
    ui::Color plainText, ink;   // the place's number on the plain disc; names and scores
    ui::Color avatarFill;

    // The colours of the light or the dark scheme.
    void UseScheme(bool dark);

    // Fills the row from `data`; `userId` is the player's, which marks the own row.
    void SetData(const LeaderboardData& data, const std::string& userId);

    // Digits grouped in threes with "." between the groups, "-" first when negative.
    static std::string GroupDigits(long long value);
    // The flag resource of a country code ("Flags/DK"); "" for none.
    static std::string FlagResource(const std::string& country);
};
