#include "client/app/Screens.h"

#include "client/account/CreateUserPopComponent.h"

#include "client/account/BCAuthenticator.h"
#include "client/account/LoginView.h"
#include "client/account/ResetPasswordView.h"
#include "client/account/SignupView.h"
#include "client/account/WelcomeViewController.h"
#include "client/lobby/ActionMenuController.h"
#include "client/lobby/GameMenuComponent.h"
#include "client/lobby/MainViewController.h"
#include "client/scene/PopupLayer.h"
#include "client/shell/OfflineMark.h"
#include "client/shell/StyleManager.h"
#include "client/scene/Widgets.h"
#include "client/shell/AppManager.h"
#include "client/shell/ButtonController.h"
#include "client/shell/MenusManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewComponent.h"
#include "client/shell/ViewsManager.h"
#include "client/text/TranslateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/UIObject.h"

#include <functional>

namespace scene {
namespace {

ui::Label* Keyed(ui::UIObject* object, const std::string& key, float size, ui::Color color,
                 ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter, bool bold = false) {
    ui::Label* label = Text(object, "", size, color, alignment, bold);
    TranslateText::AddTo(object, key);
    return label;
}

ui::Button* KeyedButton(ui::UIObject* object, const std::string& key, ButtonKind kind, std::function<void()> onClick) {
    ui::Button* button = MakeButton(object, "", kind);
    TranslateText::AddTo(object->GetChild(0), key);
    button->onClick.AddListener(std::move(onClick));
    return button;
}

constexpr float kMargin = 40;  // the screens' side margin for content columns
constexpr float kHeader = 132;

ui::UIObject* MakeView(ui::UIObject* parent, const std::string& name) {
    ui::UIObject* view = Fill(parent->AddChild(name), 0);
    Card(view, Palette::Background, 0);
    auto* tween = view->AddComponent<Tweens>();
    tween->move = true;
    tween->speed = 0.25f;
    tween->curve = ui::Ease::OutQuad;
    view->AddComponent<ViewComponent>()->viewTween = tween;
    return view;
}

// The game's mark: four 7s, one per colour, fanned like a hand.
void Hand(ui::UIObject* parent, float centerY, float tileWidth) {
    const ui::Color colors[] = {Palette::Red, Palette::Blue, Palette::Yellow, Palette::Green};
    const float turns[] = {6, 2, -2, -6};
    const float lifts[] = {-10, 0, 0, -10};
    const float step = tileWidth + 16;
    for (int i = 0; i < 4; ++i) {
        ui::UIObject* t = PlaceTop(parent->AddChild("Tile" + std::to_string(i)), centerY - lifts[i] * tileWidth / 96,
                                   tileWidth, tileWidth * 124 / 96);
        t->rect.anchoredPosition.x = (i - 1.5f) * step;
        t->rect.localRotation = turns[i];
        Card(t, Palette::TileFace, 14 * tileWidth / 96);
        AddShadow(t, 2);
        Text(Fill(t->AddChild("Number"), 0), "7", tileWidth * 124 / 96 * 0.55f, colors[i], ui::TextAnchor::MiddleCenter, true);
    }
}

// The night title bar of a view: a back arrow (one view back) and the view's title.
void Header(ui::UIObject* view, const std::string& titleKey) {
    ui::UIObject* bar = BandTop(view->AddChild("Header"), kHeader / 2, kHeader, 0);
    Card(bar, Palette::Night, 0);
    ui::UIObject* back = bar->AddChild("BackButton");
    back->rect.anchorMin = {0, 0.5f};
    back->rect.anchorMax = {0, 0.5f};
    back->rect.anchoredPosition = {56, -8};
    back->rect.sizeDelta = {72, 72};
    MakeIconButton(back, "\u2190")->onClick.AddListener([] {
        if (ViewsManager::instance && ViewsManager::instance->viewsHistory.size() >= 2) ViewsManager::instance->BackView();
    });
    ui::UIObject* title = Fill(bar->AddChild("Title"), 0);
    title->rect.sizeDelta = {-224, -16};
    title->rect.anchoredPosition = {0, -8};
    Keyed(title, titleKey, 34, Palette::NightText, ui::TextAnchor::MiddleCenter, true);
}

void OpenViewNamed(const std::string& name) {
    if (ViewsManager::instance) ViewsManager::instance->OpenView(name);
}

ui::UIObject* BuildSplash(ui::UIObject* parent) {
    ui::UIObject* splash = Fill(parent->AddChild("SplashView"), 0);
    Card(splash, Palette::Night, 0);
    splash->AddComponent<ui::CanvasGroup>();
    auto* tween = splash->AddComponent<Tweens>();
    tween->fade = true;
    Hand(splash, 476, 96);
    Text(PlaceTop(splash->AddChild("Wordmark"), 656, 560, 100), "Quibbix", 72, Palette::NightText,
         ui::TextAnchor::MiddleCenter, true);
    splash->SetActive(false);
    return splash;
}

// A quiet text button (a link).
ui::UIObject* Link(ui::UIObject* object, const std::string& key, float size, ui::Color color, std::function<void()> onClick) {
    object->AddComponent<ui::Image>()->color = ui::Color::Clear();
    Keyed(object, key, size, color, ui::TextAnchor::MiddleCenter, true);
    object->AddComponent<ui::Button>()->onClick.AddListener(std::move(onClick));
    object->AddComponent<ButtonController>();
    return object;
}

WelcomeViewController* BuildWelcome(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "WelcomeView");
    auto* controller = view->AddComponent<WelcomeViewController>();
    ui::UIObject* brand = BandTop(view->AddChild("Brand"), 330, 660, 0);
    Card(brand, Palette::Night, 0);
    Hand(brand, 250, 88);
    Text(PlaceTop(brand->AddChild("Wordmark"), 420, 560, 100), "Quibbix", 72, Palette::NightText,
         ui::TextAnchor::MiddleCenter, true);
    Keyed(BandTop(brand->AddChild("Tagline"), 540, 120, 56), "welcome_tagline", 26, Palette::NightSecondary);
    KeyedButton(BandTop(view->AddChild("SignupButton"), 770, 88, kMargin), "sign_up", ButtonKind::Primary,
                [] { OpenViewNamed("SignupView"); });
    KeyedButton(BandTop(view->AddChild("LoginButton"), 874, 88, kMargin), "log_in", ButtonKind::Secondary,
                [] { OpenViewNamed("LoginView"); });
    ui::UIObject* links = BandTop(view->AddChild("Links"), 1060, 56, kMargin);
    ui::UIObject* privacy = links->AddChild("Privacy");
    privacy->rect.anchorMin = {0, 0};
    privacy->rect.anchorMax = {0.5f, 1};
    privacy->rect.sizeDelta = {-8, 0};
    Link(privacy, "privacy_policy", 20, Palette::Muted, [controller] { controller->OpenPrivacy(); });
    ui::UIObject* terms = links->AddChild("Terms");
    terms->rect.anchorMin = {0.5f, 0};
    terms->rect.anchorMax = {1, 1};
    terms->rect.sizeDelta = {-8, 0};
    Link(terms, "terms", 20, Palette::Muted, [controller] { controller->OpenTerms(); });
    return controller;
}

ui::InputField* Field(ui::UIObject* view, const std::string& name, float centerY, const std::string& captionKey,
                      bool password) {
    ui::UIObject* holder = BandTop(view->AddChild(name), centerY, 118, kMargin);
    ui::InputField* field = MakeField(holder, "", "", password);
    TranslateText::AddTo(holder->FindChild("Caption"), captionKey);
    return field;
}

ui::Label* Intro(ui::UIObject* view, const std::string& key) {
    return Keyed(BandTop(view->AddChild("Info"), 240, 150, kMargin), key, 26, Palette::Muted, ui::TextAnchor::MiddleLeft);
}

SignupView* BuildSignup(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "SignupView");
    auto* controller = view->AddComponent<SignupView>();
    Header(view, "sign_up");
    Intro(view, "sign_up_info");
    controller->userNameField = Field(view, "UserName", 400, "user_name", false);
    controller->userNameField->characterLimit = 24;
    controller->userNameField->onSubmit.AddListener([controller](const std::string&) { controller->Createuser(); });
    KeyedButton(BandTop(view->AddChild("CreateButton"), 548, 88, kMargin), "create_player", ButtonKind::Primary,
                [controller] { controller->Createuser(); });
    return controller;
}

LoginView* BuildLogin(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "LoginView");
    auto* controller = view->AddComponent<LoginView>();
    Header(view, "log_in");
    controller->username = Field(view, "UserName", 250, "username_or_email", false);
    controller->password = Field(view, "Password", 396, "password", true);
    controller->username->onSubmit.AddListener([controller](const std::string&) { controller->Login(); });
    controller->password->onSubmit.AddListener([controller](const std::string&) { controller->Login(); });
    KeyedButton(BandTop(view->AddChild("LoginButton"), 548, 88, kMargin), "log_in", ButtonKind::Primary,
                [controller] { controller->Login(); });
    Link(BandTop(view->AddChild("ForgotButton"), 652, 64, kMargin), "forgot_password", 24, Palette::Primary,
         [] { OpenViewNamed("ResetPasswordView"); });
    return controller;
}

ResetPasswordView* BuildResetPassword(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "ResetPasswordView");
    auto* controller = view->AddComponent<ResetPasswordView>();
    Header(view, "reset_password");
    Intro(view, "reset_password_info");
    controller->email = Field(view, "Email", 400, "email", false);
    controller->email->onSubmit.AddListener([controller](const std::string&) { controller->ResetPassword(); });
    KeyedButton(BandTop(view->AddChild("ResetButton"), 548, 88, kMargin), "reset_password", ButtonKind::Primary,
                [controller] { controller->ResetPassword(); });
    return controller;
}

// A round picture placeholder with the player's initial, and the picture itself above it
// (hidden until one is loaded).
void Avatar(ui::UIObject* avatar, ui::Label*& initial, ui::UIObject*& picture) {
    Card(avatar, Palette::SecondaryFill, 36);
    initial = Text(Fill(avatar->AddChild("Initial"), 0), "", 32, Palette::Primary, ui::TextAnchor::MiddleCenter, true);
    picture = Fill(avatar->AddChild("Picture"), 0);
    picture->AddComponent<ui::Image>()->cornerRadius = 36;
    picture->SetActive(false);
}

// A country flag: the picture kept in its proportions, with small corners.
ui::Image* FlagImage(ui::UIObject* flag) {
    auto* image = flag->AddComponent<ui::Image>();
    image->preserveAspect = true;
    image->cornerRadius = 4;
    return image;
}

ui::UIObject* BuildMain(ui::UIObject* parent, ui::UIObject*& menuButton) {
    ui::UIObject* view = MakeView(parent, "MainView");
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
    auto* lobby = view->AddComponent<MainViewController>();
    // The player header: picture placeholder, name, flag, league and the four rank-point periods.
    ui::UIObject* header = BandTop(view->AddChild("PlayerHeader"), kHeader + 24 + 96, 192, 24);
    Card(header, Palette::Surface, 20);
    AddShadow(header, 1);
    ui::UIObject* avatar = header->AddChild("ProfilePicture");
    avatar->rect.anchorMin = avatar->rect.anchorMax = {0, 1};
    avatar->rect.anchoredPosition = {24 + 36, -24 - 36};
    avatar->rect.sizeDelta = {72, 72};
    Avatar(avatar, lobby->userInitial, lobby->profilePicture);
    ui::UIObject* name = BandTop(header->AddChild("UserName"), 40, 40, 0);
    name->rect.sizeDelta.x = -240;
    name->rect.anchoredPosition.x = 0.0;
    lobby->userName = Text(name, "", 26, Palette::Ink, ui::TextAnchor::MiddleLeft, true);
    ui::UIObject* flag = header->AddChild("UserFlag");
    flag->rect.anchorMin = flag->rect.anchorMax = {0, 1};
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
    // The achievement icons, one per group (dimmed until a tier is reached); a tap on them opens
    // the achievements view.
    ui::UIObject* icons = header->AddChild("AchievementIcons");
    icons->rect.anchorMin = icons->rect.anchorMax = {1, 1};
    icons->rect.anchoredPosition = {-24 - 100, -84};
    icons->rect.sizeDelta = {200, 48};
    icons->AddComponent<ui::Image>()->color = ui::Color::Clear();
    icons->AddComponent<ui::Button>()->onClick.AddListener([] { OpenViewNamed("AchievementsView"); });
    icons->AddComponent<ButtonController>();
    const std::pair<const char*, const char*> groups[] = {
        {"ConsecutiveIcon", "\u00bb"}, {"PlayedIcon", "\u2605"}, {"RowIcon", "\u2191"}, {"WinsIcon", "\u265b"}};
    ui::Image** slots[] = {&lobby->consecutiveIcon, &lobby->playedIcon, &lobby->rowIcon, &lobby->winsIcon};
    for (int i = 0; i < 4; ++i) {
        ui::UIObject* ring = icons->AddChild(std::string(groups[i].first) + "Ring");
        ring->rect.anchorMin = ring->rect.anchorMax = {0, 0.5f};
        ring->rect.anchoredPosition = {22 + i * 52.0f, 0};
        ring->rect.sizeDelta = {44, 44};
        Card(ring, Palette::Divider, 22)->GetComponent<ui::Image>()->raycastTarget = false;
        ui::UIObject* icon = ring->AddChild(groups[i].first);
        icon->rect.sizeDelta = {38, 38};
        Card(icon, Palette::Raised, 19)->GetComponent<ui::Image>()->raycastTarget = false;
        Text(Fill(icon->AddChild("Glyph"), 0), groups[i].second, 22, Palette::Muted, ui::TextAnchor::MiddleCenter, true);
        *slots[i] = icon->GetComponent<ui::Image>();
    }
    const char* periods[] = {"day", "week", "month", "year"};
    for (int i = 0; i < 4; ++i) {
        ui::UIObject* cell = header->AddChild(std::string("Points_") + periods[i]);
        cell->rect.anchorMin = {i / 4.0f, 0};
        cell->rect.anchorMax = {(i + 1) / 4.0f, 0};
        cell->rect.anchoredPosition = {0, 52};
        cell->rect.sizeDelta = {0, 80};
        Keyed(BandTop(cell->AddChild("Period"), 16, 28, 0), periods[i], 20, Palette::Muted);
        lobby->points.push_back(Text(BandTop(cell->AddChild("Value"), 52, 40, 0), "---", 26, Palette::Ink,
                                     ui::TextAnchor::MiddleCenter, true));
    }
    ui::UIObject* invites = bar->AddChild("InvitesBadge");
    invites->rect.anchorMin = invites->rect.anchorMax = {1, 0.5f};
    invites->rect.anchoredPosition = {-56, -8};
    invites->rect.sizeDelta = {48, 36};
    Card(invites, Palette::Blue, 18);
    lobby->invitesBadge = invites;
    lobby->invitesCount = Text(Fill(invites->AddChild("Count"), 0), "0", 18, Palette::OnPrimary,
                               ui::TextAnchor::MiddleCenter, true);
    invites->SetActive(false);
    ui::UIObject* news = bar->AddChild("MessagesBadge");
    news->rect.anchorMin = news->rect.anchorMax = {1, 0.5f};
    news->rect.anchoredPosition = {-116, -8};
    news->rect.sizeDelta = {36, 36};
    Card(news, Palette::Red, 18);
    lobby->messagesBadge = news;
    news->SetActive(false);
    // The games list: one row per game in the lobby's order, coloured by its group.
    ui::UIObject* content = Fill(view->AddChild("Content"), 0);
    const float listTop = kHeader + 24 + 192 + 24;
    content->rect.sizeDelta = {-48, -(listTop + 24)};
    content->rect.anchoredPosition = {0, (24 - listTop) / 2};
    Keyed(BandTop(content->AddChild("SectionHead"), 20, 40, 0), "your_games", 20, Palette::Muted,
          ui::TextAnchor::MiddleLeft, true)
        ->object()->GetComponent<TranslateText>()->upperCase = true;
    ui::UIObject* rows = Fill(content->AddChild("Rows"), 0);
    rows->rect.sizeDelta = {0, -52};
    rows->rect.anchoredPosition = {0, -26};
    ui::UIObject* startNew = BandTop(content->AddChild("StartNew"), 52 + 60, 88, 0);
    Card(startNew, Palette::SecondaryFill, 22);
    Keyed(Fill(startNew->AddChild("Label"), 0), "new_game", 24, Palette::SecondaryLabel, ui::TextAnchor::MiddleCenter, true);
    lobby->startNewPanel = startNew;
    ui::UIObject* loader = PlaceTop(content->AddChild("GameLoader"), 120, 200, 40);
    Text(loader, "…", 32, Palette::Muted);
    lobby->gameLoaderObject = loader;
    loader->SetActive(false);
    // The action menu: a dimmer, the items above a round main button at the bottom right.
    ui::UIObject* dimmer = Fill(view->AddChild("MainDimmer"), 0);
    dimmer->AddComponent<ui::Image>()->color = Palette::Dim;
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
    const Item items[] = {{"RandomGame", "random_game", &ActionMenuController::RequestRandomGame},
                          {"LeagueGame", "league", &ActionMenuController::RequestLeagueGame},
                          {"Contacts", "contacts", &ActionMenuController::OpenContacts},
                          {"Search", "search", &ActionMenuController::SearchOpponent},
                          {"Friends", "friends", &ActionMenuController::ViewFriends}};
    float itemY = 24 + 112 + 24 + 44;
    for (const Item& it : items) {
        ui::UIObject* item = view->AddChild(it.name);
        item->rect.anchorMin = item->rect.anchorMax = {1, 0};
        item->rect.anchoredPosition = {-24 - 160, itemY};
        item->rect.sizeDelta = {320, 88};
        itemY += 104;
        KeyedButton(item, it.key, ButtonKind::Primary, [actions, act = it.act] { (actions->*act)(); });
        item->SetActive(false);
        actions->menuItems.push_back(item);
    }
    // The start-new panel leads to the same choices as the "+" button.
    startNew->AddComponent<ui::Button>()->onClick.AddListener([actions] {
        if (!actions->isOpen) actions->OpenMenu();
    });
    startNew->AddComponent<ButtonController>();
    lobby->redrawList = [lobby, rows, startNew] {
        for (ui::UIObject* child : rows->Children()) ui::UIObject::Destroy(child);
        lobby->itemButtons.clear();
        const StyleManager* style = StyleManager::instance;
        float y = 56;
        for (const GameSmall& game : lobby->orderedGames) {
            ui::UIObject* row = BandTop(rows->AddChild("GameMenuComponent"), y, 112, 0);
            y += 124;
            Card(row, Palette::Surface, 20);
            AddShadow(row, 1);
            auto* item = row->AddComponent<GameMenuComponent>();
            item->thisGame = game;
            item->button = row->AddComponent<ui::Button>();
            item->button->onClick.AddListener([item] { item->OpenGame(); });
            lobby->itemButtons.push_back(item->button);
            ui::UIObject* stripe = row->AddChild("Colour");
            stripe->rect.anchorMin = {0, 0};
            stripe->rect.anchorMax = {0, 1};
            stripe->rect.anchoredPosition = {12, 0};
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
            del->rect.anchoredPosition = {-24 - 28, -56};
            del->rect.sizeDelta = {56, 56};
            // A quiet destructive control: a red cross on a pale red disc.
            Card(del, Palette::Red.WithAlpha(0.12f), 28);
            del->AddComponent<ui::Button>()->onClick.AddListener([item] { item->DeleteGame(); });
            del->AddComponent<ButtonController>();
            Text(Fill(del->AddChild("Label"), 0), "\u00d7", 36, Palette::Red, ui::TextAnchor::MiddleCenter, true);
            item->deleteButton = del;
            item->InitializeGame();
            (void)style;
        }
        startNew->rect.anchoredPosition = {startNew->rect.anchoredPosition.x, -(y + 60)};
    };
    return view;
}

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
    KeyedButton(BandTop(menu->AddChild("LeaderboardButton"), 204, 88, 32), "leaderboards", ButtonKind::Primary, [menus] {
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
    menus->versionsText = Text(version, "", 20, Palette::Muted, ui::TextAnchor::MiddleLeft);
    menu->SetActive(false);
    return menu;
}

ui::UIObject* BuildSpinner(ui::UIObject* parent) {
    ui::UIObject* spinner = Fill(parent->AddChild("MainSpinner"), 0);
    spinner->AddComponent<ui::Image>()->color = Hex(0x000000, 0.45f);
    ui::UIObject* card = spinner->AddChild("Card");
    card->rect.sizeDelta = {160, 160};
    Card(card, Palette::Surface, 32);
    AddShadow(card, 3);
    const ui::Color colors[] = {Palette::Red, Palette::Blue, Palette::Yellow, Palette::Green};
    for (int i = 0; i < 4; ++i) {
        ui::UIObject* t = card->AddChild("Tile" + std::to_string(i));
        t->rect.sizeDelta = {44, 44};
        t->rect.anchoredPosition = {(i % 2 ? 26.f : -26.f), (i < 2 ? 26.f : -26.f)};
        Card(t, colors[i], 10);
    }
    spinner->SetActive(false);
    return spinner;
}

}  // namespace

Screens BuildScreens(const ScreenHosts& hosts) {
    Screens s;
    // The account's form goes on the create-user popup the kit builds.
    attachCreateUserPop = [](const CreateUserPopParts& parts) { CreateUserPopComponent::Attach(parts); };
    ui::UIObject* viewsRoot = Fill(hosts.views->AddChild("Views"), 0);
    s.views = viewsRoot->AddComponent<ViewsManager>();
    ui::UIObject* mobile = Fill(viewsRoot->AddChild("Mobile"), 0);
    mobile->clipChildren = true;
    ui::UIObject* inactive = Fill(viewsRoot->AddChild("InactiveViews"), 0);
    inactive->SetActive(false);
    s.views->mobile = mobile;
    s.views->inactiveViewsGrid = inactive;

    s.welcome = BuildWelcome(inactive);
    s.signup = BuildSignup(inactive);
    s.login = BuildLogin(inactive);
    s.resetPassword = BuildResetPassword(inactive);
    ui::UIObject* menuButton = nullptr;
    s.views->mainView = BuildMain(inactive, menuButton);
    s.views->welcomeView = s.welcome->object();
    s.views->splashView = hosts.splash ? hosts.splash : BuildSplash(viewsRoot);

    ui::UIObject* dimmer = Fill(hosts.views->AddChild("MainDimmer"), 0);
    dimmer->AddComponent<ui::Image>()->color = Palette::Dim;
    dimmer->SetActive(false);
    ui::UIObject* menusRoot = Fill(hosts.views->AddChild("Menus"), 0);
    s.menus = menusRoot->AddComponent<MenusManager>();
    s.menus->mainDimmer = dimmer;
    s.sideMenu = BuildSideMenu(menusRoot, s.menus);
    dimmer->AddComponent<ui::Button>()->onClick.AddListener([menus = s.menus] { menus->CloseMenu(); });
    menuButton->GetComponent<ui::Button>()->onClick.AddListener(
        [menus = s.menus, menu = s.sideMenu] { menus->OpenMenu(menu); });

    if (hosts.popupManager) {
        BuildPopupObjects(hosts.popups, hosts.popupManager);
        s.popups = hosts.popupManager;
    } else {
        s.popups = BuildPopupLayer(hosts.popups);
    }
    s.mainSpinner = hosts.spinner ? hosts.spinner : BuildSpinner(hosts.popups);

    ui::UIObject* auth = hosts.views->AddChild("BCAuthenticator");
    auth->SetActive(false);
    s.authenticator = auth->AddComponent<BCAuthenticator>();
    return s;
}

Screens BuildScreens(ui::UIObject* root) {
    ui::UIObject* canvas = Fill(root->AddChild("Canvas"), 0);
    Card(canvas, Palette::Night, 0);
    ScreenHosts hosts;
    hosts.views = canvas;
    hosts.popups = canvas;
    return BuildScreens(hosts);
}

}  // namespace scene
