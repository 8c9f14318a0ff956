#pragma once
// The player's friends, asked for each time the list is shown. A row opens the friend options
// (challenge, remove). Also the friend commands of the popups and the game menu: adding a
// friend confirms it (or says that it failed), removing one drops the row.

#include "client/time/SingleInstance.h"
#include "client/backend/FriendData.h"
#include "client/backend/ResponseEvent.h"
#include "platform/ui/Component.h"

#include <string>
#include <vector>

namespace ui {
class Label;
class RecyclingListView;
class UIObject;
}  // namespace ui

class FriendsListController : public ui::Component, public SingleInstance<FriendsListController> {
public:
    ui::RecyclingListView* listView = nullptr;
    ui::Label* emptyText = nullptr;
    std::vector<FriendData> allFriends;

    FriendsListController();
    ~FriendsListController() override;

    void Refresh();
    ui::UIObject* ItemFor(ui::RecyclingListView& list, int index);

    // "create/addFriend", then a popup that says whether it worked.
    static void AddFriend(const std::string& friendId);
    // "delete/removeFriend"; the last entry with this id leaves the list, which is redrawn.
    static void RemoveFriend(const std::string& friendId);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ResponseEvent::Token friendsToken_ = 0;
};
