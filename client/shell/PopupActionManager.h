#pragma once
// Runs what a popup button means: the clicked label is compared with the texts of the known
// keys, in a fixed order, and the first equal text decides; then the popup closes.

#include "client/shell/PopupData.h"

#include <functional>
#include <string>

class PopupActionManager {
public:
    static PopupActionManager* instance;

    PopupActionManager();
    ~PopupActionManager();
    PopupActionManager(const PopupActionManager&) = delete;
    PopupActionManager& operator=(const PopupActionManager&) = delete;

    void ButtonAction(const std::string& action, const PopupData& thisPop);
    // The forfeit of the open game: the record marked forfeited and sent as a turn, 50 rank
    // points taken in every period, then the "forfeit_ok" popup.
    void Forfeit();
    // A rank-point entry after a forfeit, in plain digits ("1.234" -> "1184", "---" -> "-50").
    static std::string ForfeitPoints(const std::string& entry);

    // Set by the lobby while it exists: redraws the games list and the rank points.
    std::function<void()> refreshGamesList;
    std::function<void()> refreshRankPoints;
    // Set by the social lists when they exist: adding a friend (with its confirmation) and
    // removing one (with the friends list's redraw). Without them only the script is called.
    std::function<void(const std::string& friendId)> addFriend;
    std::function<void(const std::string& friendId)> removeFriend;
    // Set by the account's profile screen when it exists: deletes the account.
    std::function<void()> deleteUser;
};
