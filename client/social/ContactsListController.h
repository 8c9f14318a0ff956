/*
 * Ties a recycling list view to contacts owned elsewhere: Start sets the view up once, Refresh
 * brings its row count up to date, and ItemFor supplies the row for an index on demand.
 */
#pragma once
// The contacts menu's list (ContactsManager::allContacts): name and first e-mail address.

#include "client/time/SingleInstance.h"
#include "platform/ui/Component.h"

namespace ui {
class Label;
class RecyclingListView;
class UIObject;
}  // namespace ui

class ContactsListController : public ui::Component, public SingleInstance<ContactsListController> {
public:
    ui::RecyclingListView* listView = nullptr;
    ui::Label* emptyText = nullptr;

    ContactsListController();
    ~ContactsListController() override;

    void Refresh();
    ui::UIObject* ItemFor(ui::RecyclingListView& list, int index);

protected:
    void Start() override;
    void OnEnable() override;
};
