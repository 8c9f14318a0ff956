#pragma once
// One person row of the friends, search and contacts lists. A friend or search row opens the
// player options (challenge, add or remove friend); a contact row, which names no account,
// opens the player's mail program with an invitation to the game.

#include "client/backend/FriendData.h"
#include "client/backend/SearchData.h"
#include "client/social/QBContacts.h"
#include "platform/ui/Component.h"

#include <optional>

namespace ui {
class Image;
class Label;
class UIObject;
}  // namespace ui

class PlayerComponent : public ui::Component {
public:
    FriendData friendData;
    SearchData searchData;
    std::optional<QBContacts> contactData;  // set on a contact row
    bool isFriend = false;
    ui::UIObject* deleteButton = nullptr;
    ui::UIObject* flagObject = nullptr;
    ui::UIObject* profilePicture = nullptr;
    ui::Image* backgroundColor = nullptr;
    ui::Label* playerName = nullptr;
    ui::Image* flag = nullptr;
    ui::Label* subtitle = nullptr;  // a contact's first e-mail address
    ui::Label* initial = nullptr;   // the picture placeholder's letter
    std::string pictureUrl;         // the row's picture address ("" when none)

    // Takes the row's parts from a "PlayerComponent" row (the template's objects).
    static PlayerComponent* On(ui::UIObject* row);

    void InitializeFriend();
    void ChallengePlayer();
    // The options popup of a friend or search row (exposed for tests).
    static void OpenPlayerOptions(const std::string& profileId, bool friendRow, const std::string& name = "");
};
