/*
 * Builds the widget trees of the social screens in code and wires them to their controllers. Row
 * templates and popup actions are registered first, then each list menu gets its controller, list
 * view and empty text, and buttons and fields call back into that controller through captured
 * pointers. The chat window is built only when a host for it is given. What the builders return
 * are plain pointers into the object trees, usable only while those objects exist.
 */
#include "client/social/SocialScreens.h"

#include "client/scene/Widgets.h"
#include "client/shell/ButtonController.h"
#include "client/shell/ColorChanger.h"
#include "client/shell/PopupActionManager.h"
#include "client/shell/Tweens.h"
#include "client/social/ChatWindowController.h"
#include "client/social/ContactsListController.h"
#include "client/social/ContactsManager.h"
#include "client/social/CountryListController.h"
#include "client/social/FriendsListController.h"
#include "client/social/InvitesListController.h"
#include "client/social/SearchListController.h"
#include "client/social/SocialKit.h"
#include "client/text/TranslateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Templates.h"
#include "platform/ui/UIObject.h"

namespace social {
namespace {

using scene::Fill;

// Both anchors are the same point, so the parent's size never stretches the box and `size` is its
// real width and height. `pivot` is the point of the box that sits `at` units from that anchor.
// Anchor and pivot {1, 1} with `at` {-24, -24}, for example, put the top right corner 24 units
// inside the parent's.
ui::UIObject* Box(ui::UIObject* parent, const std::string& name, ui::Vec2 anchor, ui::Vec2 pivot, ui::Vec2 at,
                  ui::Vec2 size) {
    ui::UIObject* o = parent->AddChild(name);
    o->rect.anchorMin = o->rect.anchorMax = anchor;
    o->rect.pivot = pivot;
    o->rect.anchoredPosition = at;
    o->rect.sizeDelta = size;
    return o;
}

// A field that keeps at most `maxBytes` bytes of UTF-8 (the service's limit).
void CapField(ui::InputField* field, std::size_t maxBytes) {
    field->onValueChanged.AddListener([field, maxBytes](const std::string& text) {
        // size() counts bytes, not characters, so an "é" uses two of the limit. Text within the
        // limit is left alone, which also ends the round if SetText raises onValueChanged again.
        if (text.size() > maxBytes) field->SetText(ChatWindowController::CapBytes(text, maxBytes));
    });
}

// Builds both message templates; `own` only mirrors the layout, with the player's messages on the
// right and the other side's on the left. Controllers that fill a row depend on the child names
// and on the order of nesting, so a rename here has to be matched there.
void BuildMessageRow(ui::UIObject& row, bool own) {
    row.rect.anchorMin = {0, 1};
    row.rect.anchorMax = {1, 1};
    row.rect.pivot = {0.5f, 1};
    // The anchors span the list's width, so -48 means 48 units narrower than the list: 24 free on
    // each side, because the pivot is in the middle.
    row.rect.sizeDelta = {-48, 68};
    const ui::Vec2 side = own ? ui::Vec2{1, 1} : ui::Vec2{0, 1};
    ui::UIObject* bubble = Box(&row, "Bubble", side, side, {0, 0}, {120, 48});
    bubble->AddComponent<ui::Image>()->cornerRadius = 20;
    ui::UIObject* text = Box(bubble, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 30});
    ui::Label* label = scene::Text(text, "", 26, scene::Palette::OnPrimary, ui::TextAnchor::UpperLeft);
    label->richText = false;  // typed by players: shown as typed
    label->wrap = true;
    const ui::Vec2 bottomSide = own ? ui::Vec2{1, 0} : ui::Vec2{0, 0};
    ui::UIObject* time = Box(&row, "Time", bottomSide, bottomSide, {own ? -8.f : 8.f, 0}, {400, 26});
    scene::Text(time, "", 18, palette::secondaryText.light, own ? ui::TextAnchor::MiddleRight : ui::TextAnchor::MiddleLeft);
    // "Unsent" takes the same bottom corner as "Time", so the two would overlap if both were
    // shown. It therefore starts inactive, and whoever shows it has to hide the time.
    ui::UIObject* unsent = Box(&row, "Unsent", bottomSide, bottomSide, {own ? -8.f : 8.f, 0}, {440, 26});
    KeyedText(unsent, "not_sent", 18, {scene::Palette::Red, scene::Palette::Red}, true,
              own ? ui::TextAnchor::MiddleRight : ui::TextAnchor::MiddleLeft);
    unsent->AddComponent<ui::Image>()->color = ui::Color::Clear();
    unsent->AddComponent<ui::Button>();
    unsent->SetActive(false);
}

void BuildCountryRow(ui::UIObject& row) {
    row.rect.anchorMin = {0, 1};
    row.rect.anchorMax = {1, 1};
    row.rect.pivot = {0.5f, 1};
    row.rect.sizeDelta = {-32, 100};
    row.AddComponent<ui::CanvasGroup>();
    ui::UIObject* background = Fill(row.AddChild("Background"), 6);
    SchemeFill(background, palette::surface, 20);
    scene::AddShadow(background, 1);
    // Flag and name are placed from the row's middle. The flag is 96 wide around -70 and so covers
    // -118 to -22; the name starts at 0 and ends at 160. In the 360 wide picker the row is 360 -
    // 32 = 328 wide, which leaves 4 units after the name.
    ui::UIObject* flag = Box(&row, "Flag", {0.5f, 0.5f}, {0.5f, 0.5f}, {-70, 0}, {96, 72});
    auto* image = flag->AddComponent<ui::Image>();
    image->preserveAspect = true;
    image->cornerRadius = 6;
    ui::UIObject* name = Box(&row, "FlagName", {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {160, 60});
    SchemeText(name, "", 32, palette::text, true);
}

ListMenu Menu(const SocialHosts& hosts, const std::string& name, const std::string& title, const std::string& empty,
              float listTop) {
    return BuildListMenu(hosts.menus, name, title, empty, listTop, hosts.closeListMenu);
}

}  // namespace

// Called by both BuildSocialScreens and BuildCountryPicker, so that either works without the
// other. The same names can therefore be registered more than once in a process.
void RegisterTemplates() {
    RegisterRowTemplates();
    ui::Templates::Register("UserMessage", [](ui::UIObject& row) { BuildMessageRow(row, true); });
    ui::Templates::Register("FriendMessage", [](ui::UIObject& row) { BuildMessageRow(row, false); });
    ui::Templates::Register("CountryItem", BuildCountryRow);
}

namespace {

// The controller is added before the children because their click and submit handlers capture its
// pointer. They need no check for null: the handlers sit on objects inside the controller's own
// window.
ChatWindowController* BuildChat(ui::UIObject* parent) {
    ui::UIObject* window = Fill(parent->AddChild("ChatWindow"), 0);
    auto* chat = window->AddComponent<ChatWindowController>();
    ui::UIObject* dimmer = Fill(window->AddChild("Dimmer"), 0);
    dimmer->AddComponent<ui::Image>()->color = scene::Palette::Dim;
    dimmer->AddComponent<ui::Button>()->onClick.AddListener([chat] { chat->Close(); });
    ui::UIObject* panel = Fill(window->AddChild("Panel"), 0);
    // The panel is 96 shorter than the window and its middle is 48 lower, so the whole gap of 96
    // is at the top and the bottom edge stays flush. The tween's moveEnd repeats the -48; if only
    // one of them changes, the panel comes to rest in the wrong place.
    panel->rect.sizeDelta = {0, -96};
    panel->rect.anchoredPosition = {0, -48};
    SchemeFill(panel, palette::background, 32);
    scene::AddShadow(panel, 3);
    auto* tween = panel->AddComponent<Tweens>();
    tween->move = true;
    tween->moveStart = {0, -1100};
    tween->moveEnd = {0, -48};
    tween->speed = 0.25f;
    tween->curve = ui::Ease::OutQuad;
    tween->endState = Tweens::AniEnd::NOTHING;
    chat->content = panel;
    // Header: what this is, with whom, and the close button.
    ui::UIObject* caption = Box(panel, "Caption", {0, 1}, {0, 1}, {32, -24}, {440, 30});
    // TranslateText sets its label 0.1 s after the label becomes active, so switching on upper
    // case after KeyedText has added the component is still in time.
    KeyedText(caption, "chat", 20, palette::secondaryText, true)
        ->object()->GetComponent<TranslateText>()->upperCase = true;
    ui::UIObject* title = Box(panel, "Title", {0, 1}, {0, 1}, {32, -54}, {460, 44});
    chat->titleText = SchemeText(title, "", 32, palette::text, true);
    chat->titleText->minFontSize = 22;
    ui::UIObject* close = Box(panel, "CloseButton", {1, 1}, {1, 1}, {-24, -24}, {72, 72});
    SchemeFill(close, palette::raised, 16);
    SchemeText(Fill(close->AddChild("Label"), 0), "\u00D7", 40, palette::text, true, ui::TextAnchor::MiddleCenter);
    close->AddComponent<ui::Button>()->onClick.AddListener([chat] { chat->Close(); });
    close->AddComponent<ButtonController>();
    ui::UIObject* divider = Box(panel, "Divider", {0.5f, 1}, {0.5f, 1}, {0, -120}, {592, 2});
    SchemeFill(divider, palette::divider, 0);
    // The messages.
    ui::UIObject* listBox = Fill(panel->AddChild("Messages"), 0);
    // The list fills what the header and the input bar leave. The header takes 122 (the divider
    // starts at 120 and is 2 high) and the bar 128, so the height shrinks by 250. The middle then
    // moves up by (128 - 122) / 2 = 3, because the bar is the taller of the two. A new header or
    // bar height has to go into both lines.
    listBox->rect.sizeDelta = {0, -122 - 128};
    listBox->rect.anchoredPosition = {0, (128 - 122) / 2.0f};
    listBox->clipChildren = true;
    listBox->AddComponent<ui::Image>()->color = ui::Color::Clear();
    chat->listView = listBox->AddComponent<ui::RecyclingListView>();
    chat->listView->itemSpacing = 8;
    chat->listView->paddingTop = 16;
    chat->listView->paddingBottom = 16;
    chat->listView->defaultItemSize = 96;
    ui::UIObject* empty = Box(panel, "EmptyText", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {480, 120});
    chat->emptyText = KeyedText(empty, "no_messages", 26, palette::secondaryText, false, ui::TextAnchor::MiddleCenter);
    // The input row: the field and the send button.
    ui::UIObject* bar = Box(panel, "InputBar", {0.5f, 0}, {0.5f, 0}, {0, 0}, {640, 128});
    SchemeFill(bar, palette::surface, 0);
    // Across the 640 wide bar the field covers 24 to 440 and the send button 464 to 616, which
    // keeps 24 units at both ends and between them.
    ui::UIObject* fieldBox = Box(bar, "MessageField", {0, 0.5f}, {0, 0.5f}, {24, 0}, {416, 80});
    chat->messageField = SocialField(fieldBox, "write_message", 26);
    CapField(chat->messageField, ChatWindowController::kMaxMessageBytes);
    // The submitted text is ignored: Enter and the send button both end in AddMessage, which takes
    // no argument, so there is one path for sending.
    chat->messageField->onSubmit.AddListener([chat](const std::string&) { chat->AddMessage(); });
    ui::UIObject* send = Box(bar, "SendButton", {1, 0.5f}, {1, 0.5f}, {-24, 0}, {152, 80});
    ui::Button* sendButton = scene::MakeButton(send, "", scene::ButtonKind::Primary);
    // The button is made with an empty label, and its first child is taken to be that label. If
    // MakeButton put another child first, the key would go to the wrong object.
    TranslateText::AddTo(send->GetChild(0), "send");
    sendButton->onClick.AddListener([chat] { chat->AddMessage(); });
    window->SetActive(false);
    return chat;
}

}  // namespace

// The handlers capture nothing, so they hold no pointer to a built screen. Both pass on the
// popup's first data text, so a popup using these actions has to put its argument at index 0.
void RegisterPopupActions() {
    PopupActionManager::RegisterAction("add_friend",
                                       [](const PopupData& pop) { FriendsListController::AddFriend(pop.DataText(0)); });
    PopupActionManager::RegisterAction("remove_friend",
                                       [](const PopupData& pop) { FriendsListController::RemoveFriend(pop.DataText(0)); });
}

// `hosts.menus` is required, as it is used without a check; `hosts.chat` may be null, and then
// `chat` in the result stays null.
SocialScreens BuildSocialScreens(const SocialHosts& hosts) {
    RegisterTemplates();
    RegisterPopupActions();
    SocialScreens s;
    {
        ListMenu m = Menu(hosts, "InvitesMenu", "invites", "no_invites", 0);
        s.invitesMenu = m.menu;
        s.invites = m.menu->AddComponent<InvitesListController>();
        s.invites->listView = m.list;
        s.invites->emptyText = m.emptyText;
    }
    {
        ListMenu m = Menu(hosts, "FriendsMenu", "friends", "no_friends", 0);
        s.friendsMenu = m.menu;
        s.friends = m.menu->AddComponent<FriendsListController>();
        s.friends->listView = m.list;
        s.friends->emptyText = m.emptyText;
    }
    {
        // The 104 makes room above the list for the search field and button: they start 8 below
        // the top of the body and are 80 high, so they end at 88 and leave 16 units free.
        ListMenu m = Menu(hosts, "SearchMenu", "find_players", "no_results", 104);
        s.searchMenu = m.menu;
        s.search = m.menu->AddComponent<SearchListController>();
        s.search->listView = m.list;
        s.search->emptyText = m.emptyText;
        ui::UIObject* hint = Box(m.body, "HintText", {0.5f, 1}, {0.5f, 1}, {0, -168}, {480, 120});
        s.search->hintText = KeyedText(hint, "search_hint", 26, palette::secondaryText, false, ui::TextAnchor::MiddleCenter);
        ui::UIObject* fieldBox = Box(m.body, "SearchField", {0, 1}, {0, 1}, {24, -8}, {360, 80});
        s.search->searchField = SocialField(fieldBox, "search_hint", 26);
        CapField(s.search->searchField, SearchListController::kMaxQueryBytes);
        // The handlers capture this copy of the pointer and not `s`, which is a local returned by
        // value and would be gone by the time they run.
        SearchListController* search = s.search;
        s.search->searchField->onSubmit.AddListener([search](const std::string&) { search->SearchPlayers(); });
        ui::UIObject* button = Box(m.body, "SearchButton", {1, 1}, {1, 1}, {-24, -8}, {176, 80});
        ui::Button* b = scene::MakeButton(button, "", scene::ButtonKind::Primary);
        TranslateText::AddTo(button->GetChild(0), "search");
        b->onClick.AddListener([search] { search->SearchPlayers(); });
    }
    {
        ListMenu m = Menu(hosts, "ContactsMenu", "contacts", "no_contacts", 0);
        s.contactsMenu = m.menu;
        s.contactsList = m.menu->AddComponent<ContactsListController>();
        s.contactsList->listView = m.list;
        s.contactsList->emptyText = m.emptyText;
        // The manager goes on the menus' parent and not on the contacts menu, so it does not
        // depend on that menu being active. It gets the menu and the host's callback to open it
        // with.
        s.contacts = hosts.menus->AddComponent<ContactsManager>();
        s.contacts->contactsListMenu = m.menu;
        s.contacts->openListMenu = hosts.openListMenu;
    }
    if (hosts.chat) s.chat = BuildChat(hosts.chat);
    return s;
}

CountryListController* BuildCountryPicker(ui::UIObject* parent) {
    RegisterTemplates();
    ui::UIObject* picker = parent->AddChild("CountryPicker");
    picker->rect.anchorMin = picker->rect.anchorMax = {0.5f, 0.5f};
    // Five rows of 100 with four gaps of 8 give a height of 532. These numbers have to agree with
    // the list's defaultItemSize and itemSpacing below, or the picker no longer shows whole rows.
    picker->rect.sizeDelta = {360, 5 * 100 + 4 * 8};
    // The band marks the chosen row: it is centred like the list's snapPoint of 0.5, and its 108
    // leaves 4 units above and below a row of 100.
    ui::UIObject* band = Box(picker, "SnapBand", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {360, 108});
    band->AddComponent<ui::Image>()->color = scene::Palette::Primary.WithAlpha(0.14f);
    band->GetComponent<ui::Image>()->cornerRadius = 24;
    ui::UIObject* listBox = Fill(picker->AddChild("Flags"), 0);
    listBox->clipChildren = true;
    listBox->AddComponent<ui::Image>()->color = ui::Color::Clear();
    auto* list = listBox->AddComponent<ui::RecyclingListView>();
    list->itemSpacing = 8;
    list->defaultItemSize = 100;
    list->snapEnabled = true;
    list->snapPoint = 0.5f;
    auto* controller = picker->AddComponent<CountryListController>();
    controller->listView = list;
    return controller;
}

}  // namespace social
