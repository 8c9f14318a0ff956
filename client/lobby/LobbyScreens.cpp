/*
 * Builds the object trees of the main view and the side menu in code and hands the created widgets
 * to the controllers that later fill them. BuildMainView adds the MainViewController first,
 * because the helper functions store labels, images and badges in its fields. The games list is
 * not filled here: BuildMainView installs a redrawList callback, which the controller calls
 * whenever its ordered games change. Positions are offsets from anchors, with y negative downwards
 * from a top anchor, so many numbers are sums of a margin and half a size.
 */
#include "client/lobby/LobbyScreens.h"

#include "client/lobby/ActionMenuController.h"
#include "client/lobby/GameMenuComponent.h"
#include "client/lobby/MainViewController.h"
#include "client/scene/ViewKit.h"
#include "client/shell/ButtonController.h"
#include "client/shell/MainDimmerComponent.h"
#include "client/shell/MenusManager.h"
#include "client/shell/OfflineMark.h"
#include "client/shell/Tweens.h"
#include "client/text/TranslateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIObject.h"

#include <string>
#include <utility>

namespace lobby {

using namespace scene;

namespace {

// The night top bar: the title, the side menu's button and the offline mark.
ui::UIObject* TopBar(ui::UIObject* view, ui::UIObject*& menuButton) {
    // BandTop is given the distance of the band's centre from the top, then its height, so kHeader
    // / 2 with kHeader puts the bar flush with the top edge. The bar's contents sit 8 below its
    // middle.
    ui::UIObject* bar = BandTop(view->AddChild("TopBar"), kHeader / 2, kHeader, 0);
    Card(bar, Palette::Night, 0);
    ui::UIObject* title = Fill(bar->AddChild("Title"), 0);
    title->rect.anchoredPosition = {0, -8};
    Text(title, "Quibbix", 40, Palette::NightText, ui::TextAnchor::MiddleCenter, true);
    menuButton = bar->AddChild("MenuButton");
    menuButton->rect.anchorMin = {0, 0.5f};
    menuButton->rect.anchorMax = {0, 0.5f};
    menuButton->rect.anchoredPosition = {56, -8};
    menuButton->rect.sizeDelta = {72, 72};
    MakeIconButton(menuButton, "\u2261");
    // Between the menu button and the wordmark.
    OfflineMark::AddTo(bar, 0, 0.5f, 150, -8)->mark->rect.sizeDelta = {100, 36};
    return bar;
}

// The achievement icons, one per group (dimmed until a tier is reached); a tap on them opens
// the achievements view.
void AchievementIcons(ui::UIObject* header, MainViewController* lobby) {
    // The strip's right edge is 24 from the header's: its centre lies 24 + 100 to the left and it
    // is 200 wide.
    ui::UIObject* icons = header->AddChild("AchievementIcons");
    icons->rect.anchorMin = icons->rect.anchorMax = {1, 1};
    icons->rect.anchoredPosition = {-24 - 100, -84};
    icons->rect.sizeDelta = {200, 48};
    // The clear image gives the button an area to be hit across the whole strip. The rings and
    // icons have raycastTarget off, so a tap on them reaches this one button.
    icons->AddComponent<ui::Image>()->color = ui::Color::Clear();
    icons->AddComponent<ui::Button>()->onClick.AddListener([] { OpenViewNamed("AchievementsView"); });
    icons->AddComponent<ButtonController>();
    const std::pair<const char*, const char*> groups[] = {
        {"ConsecutiveIcon", "\u00bb"}, {"PlayedIcon", "\u2605"}, {"RowIcon", "\u2191"}, {"WinsIcon", "\u265b"}};
    // Holds the addresses of the controller's fields, in the same order as groups; the loop pairs
    // them by index, so both lists have to be reordered together.
    ui::Image** slots[] = {&lobby->consecutiveIcon, &lobby->playedIcon, &lobby->rowIcon, &lobby->winsIcon};
    for (int i = 0; i < 4; ++i) {
        ui::UIObject* ring = icons->AddChild(std::string(groups[i].first) + "Ring");
        ring->rect.anchorMin = ring->rect.anchorMax = {0, 0.5f};
        // Rings are 44 wide with a gap of 8. The centres fall at 22, 74, 126 and 178, so the last
        // ring ends at 200, exactly the strip's width.
        ring->rect.anchoredPosition = {22 + i * 52.0f, 0};
        ring->rect.sizeDelta = {44, 44};
        Card(ring, Palette::Divider, 22)->GetComponent<ui::Image>()->raycastTarget = false;
        ui::UIObject* icon = ring->AddChild(groups[i].first);
        icon->rect.sizeDelta = {38, 38};
        Card(icon, Palette::Raised, 19)->GetComponent<ui::Image>()->raycastTarget = false;
        // MainViewController::PaintIcon looks this child up by the name "Glyph" to recolour the
        // sign; under another name the sign would stay muted at every tier.
        Text(Fill(icon->AddChild("Glyph"), 0), groups[i].second, 22, Palette::Muted, ui::TextAnchor::MiddleCenter, true);
        *slots[i] = icon->GetComponent<ui::Image>();
    }
}

// The player header: picture placeholder, name, flag, league and the four rank-point periods.
void PlayerHeader(ui::UIObject* view, MainViewController* lobby) {
    // The centre is the top bar, a gap of 24 and half of the card's height of 192. GamesList
    // repeats these numbers in listTop, so a new height has to be changed there too.
    ui::UIObject* header = BandTop(view->AddChild("PlayerHeader"), kHeader + 24 + 96, 192, 24);
    Card(header, Palette::Surface, 20);
    AddShadow(header, 1);
    ui::UIObject* avatar = header->AddChild("ProfilePicture");
    avatar->rect.anchorMin = avatar->rect.anchorMax = {0, 1};
    avatar->rect.anchoredPosition = {24 + 36, -24 - 36};
    avatar->rect.sizeDelta = {72, 72};
    Avatar(avatar, lobby->userInitial, lobby->profilePicture);
    ui::UIObject* name = BandTop(header->AddChild("UserName"), 40, 40, 0);
    // A width of 240 less than the header, centred, leaves 120 free on both sides: the picture
    // ends at 96 on the left, and the league badge has its place on the right.
    name->rect.sizeDelta.x = -240;
    name->rect.anchoredPosition.x = 0.0;
    lobby->userName = Text(name, "", 26, Palette::Ink, ui::TextAnchor::MiddleLeft, true);
    ui::UIObject* flag = header->AddChild("UserFlag");
    flag->rect.anchorMin = flag->rect.anchorMax = {0, 1};
    // The flag is 48 wide, so its left edge lies at 120, in line with the name above it.
    flag->rect.anchoredPosition = {120 + 24, -84};
    flag->rect.sizeDelta = {48, 36};
    lobby->userFlag = FlagImage(flag);
    ui::UIObject* league = header->AddChild("LeagueBadge");
    league->rect.anchorMin = league->rect.anchorMax = {1, 1};
    league->rect.anchoredPosition = {-24 - 60, -40};
    league->rect.sizeDelta = {120, 36};
    Card(league, Palette::Raised, 18);
    lobby->leagueBadge = league;
    lobby->leagueNumber = Text(Fill(league->AddChild("Number"), 0), "", 18, Palette::Ink, ui::TextAnchor::MiddleCenter, true);
    AchievementIcons(header, lobby);
    // The order is a contract: SetRankPoints writes the figure at index i of the data manager's
    // rankPoints into the label at index i, and writes nothing when the two sizes differ.
    const char* periods[] = {"day", "week", "month", "year"};
    for (int i = 0; i < 4; ++i) {
        ui::UIObject* cell = header->AddChild(std::string("Points_") + periods[i]);
        // Each cell stretches over a quarter of the header's width; for the week, i = 1, the
        // anchors are 0.25 and 0.5.
        cell->rect.anchorMin = {i / 4.0f, 0};
        cell->rect.anchorMax = {(i + 1) / 4.0f, 0};
        cell->rect.anchoredPosition = {0, 52};
        cell->rect.sizeDelta = {0, 80};
        Keyed(BandTop(cell->AddChild("Period"), 16, 28, 0), periods[i], 20, Palette::Muted);
        // The text "---" is also the value that FormatRankPoint passes through unchanged, so a
        // figure not yet known looks the same before and after the first update.
        lobby->points.push_back(Text(BandTop(cell->AddChild("Value"), 52, 40, 0), "---", 26, Palette::Ink,
                                     ui::TextAnchor::MiddleCenter, true));
    }
}

// The top bar's badges: the open invitations' count and the unread messages.
void Badges(ui::UIObject* bar, MainViewController* lobby) {
    ui::UIObject* invites = bar->AddChild("InvitesBadge");
    invites->rect.anchorMin = invites->rect.anchorMax = {1, 0.5f};
    invites->rect.anchoredPosition = {-56, -8};
    invites->rect.sizeDelta = {48, 36};
    Card(invites, Palette::Blue, 18);
    lobby->invitesBadge = invites;
    lobby->invitesCount = Text(Fill(invites->AddChild("Count"), 0), "0", 18, Palette::OnPrimary,
                               ui::TextAnchor::MiddleCenter, true);
    // Hidden until RefreshInvites finds at least one invitation.
    invites->SetActive(false);
    ui::UIObject* news = bar->AddChild("MessagesBadge");
    news->rect.anchorMin = news->rect.anchorMax = {1, 0.5f};
    news->rect.anchoredPosition = {-116, -8};
    news->rect.sizeDelta = {36, 36};
    Card(news, Palette::Red, 18);
    lobby->messagesBadge = news;
    // Hidden until a response shows that the app's messages version is above the player's newsId.
    news->SetActive(false);
}

// One row of the games list: picture, name and status line, time left, flag, delete control.
void GameRow(ui::UIObject* rows, MainViewController* lobby, const GameSmall& game, float y) {
    // The card is 112 high around the centre y. Widgets are created empty and stored in the item,
    // and InitializeGame runs once they are in place.
    ui::UIObject* row = BandTop(rows->AddChild("GameMenuComponent"), y, 112, 0);
    Card(row, Palette::Surface, 20);
    AddShadow(row, 1);
    auto* item = row->AddComponent<GameMenuComponent>();
    // The row keeps its own copy of the game, so it does not depend on the lobby's list, which is
    // cleared and rebuilt on each refresh.
    item->thisGame = game;
    item->button = row->AddComponent<ui::Button>();
    item->button->onClick.AddListener([item] { item->OpenGame(); });
    // Collected so that DeActivateGameButtons can block all rows at once. The list holds plain
    // pointers and is emptied when the rows are destroyed.
    lobby->itemButtons.push_back(item->button);
    ui::UIObject* stripe = row->AddChild("Colour");
    stripe->rect.anchorMin = {0, 0};
    stripe->rect.anchorMax = {0, 1};
    stripe->rect.anchoredPosition = {12, 0};
    // The stripe follows the row's height less 24, which leaves 12 free above and below.
    stripe->rect.sizeDelta = {16, -24};
    Card(stripe, Palette::Green, 8);
    item->backgroundColor = stripe->GetComponent<ui::Image>();
    ui::UIObject* avatar = row->AddChild("Avatar");
    avatar->rect.anchorMin = avatar->rect.anchorMax = {0, 0.5f};
    avatar->rect.anchoredPosition = {40 + 36, 0};
    avatar->rect.sizeDelta = {72, 72};
    Avatar(avatar, item->initial, item->profilePicture);
    // Name and status line from 128 (beside the picture) to the time left and flag.
    ui::UIObject* title = BandTop(row->AddChild("PlayerName"), 36, 36, 0);
    // Insets of 128 on the left and 200 on the right: the width shrinks by their sum and the
    // centre moves by half their difference, here -36, giving 164 - 36 = 128 and 164 + 36 = 200.
    // The status line below uses the same sum with 84 on the right, since it only has to clear the
    // flag and not the time left.
    title->rect.sizeDelta.x = -(128 + 200);
    title->rect.anchoredPosition.x = (128 - 200) / 2.0f;
    item->playerName = Text(title, "", 26, Palette::Ink, ui::TextAnchor::MiddleLeft, true);
    ui::UIObject* sub = BandTop(row->AddChild("SubTitle"), 76, 32, 0);
    sub->rect.sizeDelta.x = -(128 + 84);
    sub->rect.anchoredPosition.x = (128 - 84) / 2.0f;
    item->subTitle = Text(sub, "", 20, Palette::Muted, ui::TextAnchor::MiddleLeft);
    ui::UIObject* time = row->AddChild("TimeLeft");
    time->rect.anchorMin = time->rect.anchorMax = {1, 1};
    time->rect.anchoredPosition = {-24 - 80, -36};
    time->rect.sizeDelta = {160, 32};
    item->timeLeftObject = time;
    item->timeLeft = Text(time, "", 20, Palette::Muted, ui::TextAnchor::MiddleRight);
    ui::UIObject* flag = row->AddChild("Flag");
    flag->rect.anchorMin = flag->rect.anchorMax = {1, 0};
    flag->rect.anchoredPosition = {-24 - 20, 36};
    flag->rect.sizeDelta = {40, 30};
    item->flagObject = flag;
    item->flag = FlagImage(flag);
    ui::UIObject* del = row->AddChild("DeleteButton");
    del->rect.anchorMin = del->rect.anchorMax = {1, 1};
    // With a row height of 112, -56 is the vertical middle. The disc covers part of the area of
    // the time left and the flag, so moving one of the three affects the others.
    del->rect.anchoredPosition = {-24 - 28, -56};
    del->rect.sizeDelta = {56, 56};
    // A quiet destructive control: a red cross on a pale red disc.
    Card(del, Palette::Red.WithAlpha(0.12f), 28);
    del->AddComponent<ui::Button>()->onClick.AddListener([item] { item->DeleteGame(); });
    del->AddComponent<ButtonController>();
    Text(Fill(del->AddChild("Label"), 0), "\u00d7", 36, Palette::Red, ui::TextAnchor::MiddleCenter, true);
    item->deleteButton = del;
    // Comes last, after thisGame and the widget pointers above have been set.
    item->InitializeGame();
}

// The games list: one row per game in the lobby's order, coloured by its group; the start-new
// panel under the last row; the loader while the list is read.
ui::UIObject* GamesList(ui::UIObject* view, MainViewController* lobby, ui::UIObject*& startNew) {
    ui::UIObject* content = Fill(view->AddChild("Content"), 0);
    // Top bar, gap, player header and gap. The two lines below turn this into a top inset of
    // listTop and a bottom inset of 24: the height shrinks by their sum and the centre drops by
    // half their difference.
    const float listTop = kHeader + 24 + 192 + 24;
    content->rect.sizeDelta = {-48, -(listTop + 24)};
    content->rect.anchoredPosition = {0, (24 - listTop) / 2};
    // The chained GetComponent relies on Keyed having put a TranslateText on the label's object;
    // upper case is set there and not in the text table.
    Keyed(BandTop(content->AddChild("SectionHead"), 20, 40, 0), "your_games", 20, Palette::Muted,
          ui::TextAnchor::MiddleLeft, true)
        ->object()->GetComponent<TranslateText>()->upperCase = true;
    ui::UIObject* rows = Fill(content->AddChild("Rows"), 0);
    // Leaves the top 52 to the section heading and reaches down to the content's bottom edge.
    rows->rect.sizeDelta = {0, -52};
    rows->rect.anchoredPosition = {0, -26};
    // A sibling of the rows and not one of them, so the redraw, which destroys the children of
    // rows, leaves it alone. This first position holds until the first redraw moves it under the
    // last row.
    startNew = BandTop(content->AddChild("StartNew"), 52 + 60, 88, 0);
    Card(startNew, Palette::SecondaryFill, 22);
    Keyed(Fill(startNew->AddChild("Label"), 0), "new_game", 24, Palette::SecondaryLabel, ui::TextAnchor::MiddleCenter, true);
    lobby->startNewPanel = startNew;
    ui::UIObject* loader = PlaceTop(content->AddChild("GameLoader"), 120, 200, 40);
    Text(loader, "…", 32, Palette::Muted);
    lobby->gameLoaderObject = loader;
    // MainViewController::Start shows the loader and the first response hides it.
    loader->SetActive(false);
    return rows;
}

// The action menu: a dimmer, the items above a round main button at the bottom right.
void ActionMenu(ui::UIObject* view, ui::UIObject* startNew) {
    ui::UIObject* dimmer = Fill(view->AddChild("MainDimmer"), 0);
    dimmer->AddComponent<ui::Image>()->color = Palette::Dim;
    // The component goes on the view and not on the dimmer, because the dimmer object starts
    // inactive. It reaches the dimmer through mainDimmerTween.
    auto* dim = view->AddComponent<MainDimmerComponent>();
    auto* dimTween = dimmer->AddComponent<Tweens>();
    dimTween->fade = true;
    dimTween->speed = 0.25f;
    dimTween->startOnEnable = true;
    dimTween->objectState = Tweens::AniState::CLOSED;  // the first showing fades in
    dim->mainDimmerTween = dimTween;
    dimmer->SetActive(false);
    auto* actions = view->AddComponent<ActionMenuController>();
    ui::UIObject* opener = view->AddChild("ActionMenuButton");
    opener->rect.anchorMin = opener->rect.anchorMax = {1, 0};
    opener->rect.anchoredPosition = {-24 - 56, 24 + 56};
    opener->rect.sizeDelta = {112, 112};
    Card(opener, Palette::Primary, 56);
    AddShadow(opener, 2);
    auto* openerButton = opener->AddComponent<ui::Button>();
    Text(Fill(opener->AddChild("Plus"), 0), "+", 56, Palette::OnPrimary, ui::TextAnchor::MiddleCenter, true);
    openerButton->onClick.AddListener([actions] { actions->OpenMenu(); });
    // Takes over the opener's rect, so it lies exactly on the same spot with the colours swapped.
    // Both buttons call OpenMenu, and the controller gets this one as its mainButton.
    ui::UIObject* menuMain = view->AddChild("ActionMenuClose");
    menuMain->rect = opener->rect;
    Card(menuMain, Palette::Surface, 56);
    Text(Fill(menuMain->AddChild("Plus"), 0), "+", 56, Palette::Primary, ui::TextAnchor::MiddleCenter, true);
    menuMain->AddComponent<ui::Button>()->onClick.AddListener([actions] { actions->OpenMenu(); });
    menuMain->SetActive(false);
    actions->mainButton = menuMain;
    struct Item {
        const char* name;
        const char* key;
        void (ActionMenuController::*act)();
    };
    // Pairs each item's object name and text key with the controller method it runs. The order
    // here is the order on screen from the bottom up.
    const Item items[] = {{"RandomGame", "random_game", &ActionMenuController::RequestRandomGame},
                          {"LeagueGame", "league", &ActionMenuController::RequestLeagueGame},
                          {"Contacts", "contacts", &ActionMenuController::OpenContacts},
                          {"Search", "search", &ActionMenuController::SearchOpponent},
                          {"Friends", "friends", &ActionMenuController::ViewFriends}};
    // The bottom margin, the opener's height, a gap and half of an item's height give 204 for the
    // first centre. Each step of 104 is an item of 88 and a gap of 16, so the next ones are at
    // 308, 412, 516 and 620.
    float itemY = 24 + 112 + 24 + 44;
    for (const Item& it : items) {
        ui::UIObject* item = view->AddChild(it.name);
        item->rect.anchorMin = item->rect.anchorMax = {1, 0};
        item->rect.anchoredPosition = {-24 - 160, itemY};
        item->rect.sizeDelta = {320, 88};
        itemY += 104;
        // The method pointer is copied into the capture because items is a local array: a
        // reference to it would dangle by the time of the tap.
        KeyedButton(item, it.key, ButtonKind::Primary, [actions, act = it.act] { (actions->*act)(); });
        item->SetActive(false);
        actions->menuItems.push_back(item);
    }
    // The start-new panel leads to the same choices as the "+" button.
    startNew->AddComponent<ui::Button>()->onClick.AddListener([actions] {
        // The check keeps a tap on the panel from calling OpenMenu again while the menu is open.
        if (!actions->isOpen) actions->OpenMenu();
    });
    startNew->AddComponent<ButtonController>();
}

}  // namespace

// The steps depend on one another: the bar is needed for the badges, the controller for the fields
// the helpers fill, and the start-new panel from GamesList for the listener that ActionMenu adds.
ui::UIObject* BuildMainView(ui::UIObject* parent, ui::UIObject*& menuButton) {
    ui::UIObject* view = MakeView(parent, "MainView");
    ui::UIObject* bar = TopBar(view, menuButton);
    auto* lobby = view->AddComponent<MainViewController>();
    PlayerHeader(view, lobby);
    Badges(bar, lobby);
    ui::UIObject* startNew = nullptr;
    ui::UIObject* rows = GamesList(view, lobby, startNew);
    ActionMenu(view, startNew);
    // Rebuilds all rows from orderedGames. The callback holds plain pointers to objects of this
    // view's own tree, so it must not be called once the view is destroyed.
    lobby->redrawList = [lobby, rows, startNew] {
        for (ui::UIObject* child : rows->Children()) ui::UIObject::Destroy(child);
        // These pointers belong to the rows just destroyed; GameRow adds the new ones.
        lobby->itemButtons.clear();
        // Half of a row's height, so the first row starts at the top of rows. The step of 124 is a
        // row of 112 and a gap of 12.
        float y = 56;
        for (const GameSmall& game : lobby->orderedGames) {
            GameRow(rows, lobby, game, y);
            y += 124;
        }
        // Here y has already moved one step past the last row. With two games it is 304, so the
        // panel's centre is at 364 from the content's top; the last row ends at 288 and the panel
        // starts at 320.
        startNew->rect.anchoredPosition = {startNew->rect.anchoredPosition.x, -(y + 60)};
    };
    return view;
}

// The pivot on the left edge makes an x of 0 fully visible and -480, the menu's own width, fully
// outside. The tween starts from there each time the object is enabled. The click handlers keep
// the menus pointer, so the manager has to outlive this tree.
ui::UIObject* BuildSideMenu(ui::UIObject* parent, MenusManager* menus) {
    ui::UIObject* menu = parent->AddChild("SideMenu");
    menu->rect.anchorMin = {0, 0};
    menu->rect.anchorMax = {0, 1};
    menu->rect.pivot = {0, 0.5f};
    menu->rect.sizeDelta = {480, 0};
    Card(menu, Palette::Surface, 0);
    AddShadow(menu, 3);
    auto* tween = menu->AddComponent<Tweens>();
    tween->move = true;
    tween->moveStart = {-480, 0};
    tween->curve = ui::Ease::OutQuad;
    tween->startOnEnable = true;
    ui::UIObject* top = BandTop(menu->AddChild("Brand"), kHeader / 2, kHeader, 0);
    Card(top, Palette::Night, 0);
    ui::UIObject* wordmark = Fill(top->AddChild("Wordmark"), 0);
    wordmark->rect.anchoredPosition = {0, -8};
    Text(wordmark, "Quibbix", 40, Palette::NightText, ui::TextAnchor::MiddleCenter, true);
    // The buttons are 88 high and their centres go down in steps of 104, from 204 to 828; a new
    // one in between shifts all that follow.
    KeyedButton(BandTop(menu->AddChild("LeaderboardButton"), 204, 88, 32), "leaderboards", ButtonKind::Primary, [menus] {
        // The side menu is closed before the next view or menu opens. The buttons from
        // "how_to_play" down leave that to the manager's own methods.
        menus->CloseMenu();
        OpenViewNamed("LeaderboardView");
    });
    KeyedButton(BandTop(menu->AddChild("LanguageButton"), 308, 88, 32), "language", ButtonKind::Secondary, [menus] {
        menus->CloseMenu();
        menus->OpenLanguageMenu();
    });
    KeyedButton(BandTop(menu->AddChild("HowToButton"), 412, 88, 32), "how_to_play", ButtonKind::Secondary,
                [menus] { menus->OpenHowTo(); });
    KeyedButton(BandTop(menu->AddChild("RulesButton"), 516, 88, 32), "rules", ButtonKind::Secondary,
                [menus] { menus->OpenRules(); });
    KeyedButton(BandTop(menu->AddChild("ShareButton"), 620, 88, 32), "share_app", ButtonKind::Secondary,
                [menus] { menus->Run("ShareApp"); });
    KeyedButton(BandTop(menu->AddChild("SupportButton"), 724, 88, 32), "support", ButtonKind::Secondary,
                [menus] { menus->Run("SupportMail"); });
    KeyedButton(BandTop(menu->AddChild("NewsButton"), 828, 88, 32), "news", ButtonKind::Secondary,
                [menus] { menus->Run("ChangeLog"); });
    ui::UIObject* version = BandTop(menu->AddChild("Version"), 1088, 40, 32);
    // Stays empty until the manager writes to it through versionsText.
    menus->versionsText = Text(version, "", 20, Palette::Muted, ui::TextAnchor::MiddleLeft);
    menu->SetActive(false);
    return menu;
}

}  // namespace lobby
