#pragma once
// The invitations the player has received (DataManager::invitesList), opened from the main
// view's invitations badge. A row opens the invitation popup; the answer's reply refreshes the
// list, the badge and (after an accept) the games list.

#include "client/time/SingleInstance.h"
#include "client/backend/ResponseEvent.h"
#include "platform/ui/Component.h"

#include <functional>

namespace ui {
class Label;
class RecyclingListView;
class UIObject;
}  // namespace ui

class InvitesListController : public ui::Component, public SingleInstance<InvitesListController> {
public:
    ui::RecyclingListView* listView = nullptr;
    ui::Label* emptyText = nullptr;
    bool hasInitialized = false;
    // Set by the app: redraw the main view's invitations badge, rebuild its games list.
    std::function<void()> refreshInvitesBadge;
    std::function<void()> refreshGamesList;

    InvitesListController();
    ~InvitesListController() override;

    void Refresh();
    ui::UIObject* ItemFor(ui::RecyclingListView& list, int index);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void AnswerArrived(const ResponseData& data, bool accepted);
    ResponseEvent::Token createdToken_ = 0, acceptToken_ = 0, rejectToken_ = 0;
};
