#pragma once
// Runs what a popup button means: the clicked label is compared with the texts of the known
// keys, in a fixed order, and the first equal text decides; then the popup closes. The shell
// keeps the order and the actions that need only the data (invitations, friends, leagues,
// going back); each feature registers its own actions (RegisterAction) when it is created.

#include "client/time/SingleInstance.h"
#include "client/shell/PopupData.h"

#include <functional>
#include <string>

class PopupActionManager : public SingleInstance<PopupActionManager> {
public:
    PopupActionManager();
    ~PopupActionManager();
    PopupActionManager(const PopupActionManager&) = delete;
    PopupActionManager& operator=(const PopupActionManager&) = delete;

    void ButtonAction(const std::string& action, const PopupData& thisPop);

    using Action = std::function<void(const PopupData&)>;
    // Sets the action of the label key `key` (a key of the fixed order keeps its place; another
    // one is compared last). The registration outlives the registering object: an action looks
    // its controller up through its `instance`. For every app of the process.
    static void RegisterAction(const std::string& key, Action action);

    // The forfeit of the open game (set by the game): the record marked forfeited and sent as a
    // turn, 50 rank points taken in every period, then the "forfeit_ok" popup.
    void Forfeit();
    static std::function<void()> forfeit;
    // An invitation to a match with `oppId` ("create/inviteMatch").
    static void Invite(const std::string& oppId);
    // A rank-point entry after a forfeit, in plain digits ("1.234" -> "1184", "---" -> "-50").
    static std::string ForfeitPoints(const std::string& entry);

    // Set by the lobby while it exists: redraws the games list and the rank points.
    std::function<void()> refreshGamesList;
    std::function<void()> refreshRankPoints;
    // Set by the account's profile screen when it exists: deletes the account.
    std::function<void()> deleteUser;
};
