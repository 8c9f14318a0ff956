#pragma once
// The player search: the typed name is sent once it has three characters or more (counted as
// characters, not bytes, with the blanks around it left off, as the service counts them);
// the hits are person rows that open the player options (challenge, add friend).

#include "client/time/SingleInstance.h"
#include "client/backend/ResponseEvent.h"
#include "client/backend/SearchData.h"
#include "platform/ui/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {
class InputField;
class Label;
class RecyclingListView;
class UIObject;
}  // namespace ui

class SearchListController : public ui::Component, public SingleInstance<SearchListController> {
public:
    // The service takes a search text of at most this many bytes.
    static constexpr std::size_t kMaxQueryBytes = 100;

    ui::InputField* searchField = nullptr;
    ui::RecyclingListView* listView = nullptr;
    ui::Label* emptyText = nullptr;   // "no players found" after a search without hits
    ui::Label* hintText = nullptr;    // "type at least 3 letters" before a search
    std::vector<SearchData> allFriends;

    SearchListController();
    ~SearchListController() override;

    void SearchPlayers();
    void Refresh();
    ui::UIObject* ItemFor(ui::RecyclingListView& list, int index);
    // The text that is sent for what was typed, or "" when it is too short to search.
    static std::string Query(std::string_view typed);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowState();
    ResponseEvent::Token searchToken_ = 0;
    bool searched_ = false;
};
