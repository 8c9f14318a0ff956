/*
 * Builds the object tree of the app's basic screens in code and returns the parts that others need
 * in a Screens value. BuildScreens sets up the canvas and managers, places the account views and
 * the main view under a switched-off parent, and adds the splash, side menu, popups and spinner
 * around them. Each account view carries its controller, and its buttons and fields call that
 * controller directly. Moves between views go by object name through ViewsManager. Siblings are
 * added from back to front, so the order in BuildScreens is also the layering.
 */
#include "client/scene/Screens.h"

#include "client/account/BCAuthenticator.h"
#include "client/account/LoginView.h"
#include "client/account/ResetPasswordView.h"
#include "client/account/SignupView.h"
#include "client/account/WelcomeViewController.h"
#include "client/scene/PopupLayer.h"
#include "client/scene/SnippetText.h"
#include "client/scene/Widgets.h"
#include "client/shell/AppManager.h"
#include "client/shell/MenusManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewComponent.h"
#include "client/shell/ViewsManager.h"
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

// The label starts empty; the SnippetText beside it holds the key for its text.
ui::Label* Keyed(ui::UIObject* object, const std::string& key, float size, ui::Color color,
                 ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter, bool bold = false) {
    ui::Label* label = Text(object, "", size, color, alignment, bold);
    object->AddComponent<SnippetText>()->snippet = key;
    return label;
}

// MakeButton gets an empty caption, and the SnippetText goes on child 0, the label it creates,
// rather than on the button itself.
ui::Button* KeyedButton(ui::UIObject* object, const std::string& key, ui::Color fill, ui::Color ink,
                        std::function<void()> onClick, float fontSize = 30) {
    ui::Button* button = MakeButton(object, "", fill, ink, fontSize);
    object->GetChild(0)->AddComponent<SnippetText>()->snippet = key;
    button->onClick.AddListener(std::move(onClick));
    return button;
}

// Makes a full-size view with its move tween registered in the ViewComponent. It is not switched
// off here: BuildScreens passes a parent that is already inactive.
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

// Four tiles in a row, the game's own mark.
void TileRow(ui::UIObject* parent, float centerY, float tile) {
    const ui::Color colors[] = {{0.86f, 0.24f, 0.20f}, {0.20f, 0.55f, 0.80f}, {0.96f, 0.73f, 0.15f}, {0.30f, 0.66f, 0.32f}};
    const char* numbers[] = {"7", "8", "9", "10"};
    // The gap follows the tile size, so the row scales as a whole. For tiles of 44 the gap is 7.92
    // and the row 199.76 wide, which fits the 300 wide spinner card.
    const float gap = tile * 0.18f;
    const float width = 4 * tile + 3 * gap;
    for (int i = 0; i < 4; ++i) {
        ui::UIObject* t = PlaceTop(parent->AddChild("Tile" + std::to_string(i)), centerY, tile, tile * 1.25f);
        // PlaceTop gives the height and size; only x is replaced. Starting half a tile in from the
        // row's left edge centres the row: tiles of 44 run from -77.88 to 77.88.
        t->rect.anchoredPosition.x = -width / 2 + tile / 2 + i * (tile + gap);
        Card(t, Palette::Card, tile * 0.16f);
        auto* shadow = t->AddComponent<ui::Shadow>();
        shadow->offset = {0, -5};
        shadow->softness = 8;
        Text(Fill(t->AddChild("Number"), 0), numbers[i], tile * 0.55f, colors[i], ui::TextAnchor::MiddleCenter, true);
    }
}

// A title bar with a back arrow (which goes back one view) and the view's title.
void Header(ui::UIObject* view, const std::string& titleKey) {
    // A 140 high band centred 70 below the top, so it touches the view's upper edge.
    ui::UIObject* bar = BandTop(view->AddChild("Header"), 70, 140, 0);
    Card(bar, Palette::BackgroundTop, 0);
    ui::UIObject* back = bar->AddChild("BackButton");
    back->rect.anchorMin = {0, 0.5f};
    back->rect.anchorMax = {0, 0.5f};
    back->rect.anchoredPosition = {62, -10};
    back->rect.sizeDelta = {84, 84};
    ui::Button* button = MakeButton(back, "\u2039", Palette::Background, Palette::OnDark, 54);
    button->onClick.AddListener([] {
        // The manager is read at the click, not while building. One entry in the history is the
        // current view alone, so the arrow then does nothing.
        if (ViewsManager::instance && ViewsManager::instance->viewsHistory.size() >= 2) ViewsManager::instance->BackView();
    });
    ui::UIObject* title = Fill(bar->AddChild("Title"), 0);
    // Leaves 120 on either side, which keeps the centred title clear of the back button, whose
    // right edge is at 104.
    title->rect.sizeDelta = {-240, 0};
    title->rect.anchoredPosition = {0, -10};
    Keyed(title, titleKey, 36, Palette::OnDark, ui::TextAnchor::MiddleCenter, true);
}

// The name must equal the one given to MakeView, as \"SignupView\" does; renaming a view means
// changing both. Without a manager the call does nothing.
void OpenViewNamed(const std::string& name) {
    if (ViewsManager::instance) ViewsManager::instance->OpenView(name);
}

// Unlike the other views this one sits directly under the views root, so it has to be switched off
// itself. It fades instead of sliding, which is why it has a CanvasGroup and no ViewComponent.
ui::UIObject* BuildSplash(ui::UIObject* parent) {
    ui::UIObject* splash = Fill(parent->AddChild("SplashView"), 0);
    Card(splash, Palette::Background, 0);
    splash->AddComponent<ui::CanvasGroup>();
    auto* tween = splash->AddComponent<Tweens>();
    tween->fade = true;
    tween->speed = 0.4f;
    TileRow(splash, 470, 92);
    Text(PlaceTop(splash->AddChild("Logo"), 640, 560, 120), "Quibbix", 88, Palette::OnDark, ui::TextAnchor::MiddleCenter, true);
    splash->SetActive(false);
    return splash;
}

// The links capture the controller as a plain pointer, which holds because it sits on the view
// that contains them.
WelcomeViewController* BuildWelcome(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "WelcomeView");
    auto* controller = view->AddComponent<WelcomeViewController>();
    TileRow(view, 300, 96);
    Text(PlaceTop(view->AddChild("Logo"), 470, 560, 120), "Quibbix", 92, Palette::OnDark, ui::TextAnchor::MiddleCenter, true);
    Keyed(BandTop(view->AddChild("Tagline"), 590, 130, 64), "welcome_tagline", 30, Palette::OnDarkMuted);
    KeyedButton(BandTop(view->AddChild("SignupButton"), 820, 100, 72), "sign_up", Palette::Primary, Palette::Ink,
                [] { OpenViewNamed("SignupView"); }, 32);
    KeyedButton(BandTop(view->AddChild("LoginButton"), 944, 100, 72), "log_in", Palette::BackgroundTop, Palette::OnDark,
                [] { OpenViewNamed("LoginView"); }, 32);
    ui::UIObject* links = BandTop(view->AddChild("Links"), 1066, 60, 40);
    ui::UIObject* privacy = links->AddChild("Privacy");
    // The two links split the band in halves. Each is 10 narrower than its half, which leaves 10
    // between them.
    privacy->rect.anchorMin = {0, 0};
    privacy->rect.anchorMax = {0.5f, 1};
    privacy->rect.sizeDelta = {-10, 0};
    // The image is fully clear, so the link looks like plain text although the whole box carries
    // the button.
    privacy->AddComponent<ui::Image>()->color = ui::Color::Clear();
    Keyed(privacy, "privacy_policy", 22, Palette::OnDarkMuted);
    privacy->AddComponent<ui::Button>()->onClick.AddListener([controller] { controller->OpenPrivacy(); });
    ui::UIObject* terms = links->AddChild("Terms");
    terms->rect.anchorMin = {0.5f, 0};
    terms->rect.anchorMax = {1, 1};
    terms->rect.sizeDelta = {-10, 0};
    terms->AddComponent<ui::Image>()->color = ui::Color::Clear();
    Keyed(terms, "terms", 22, Palette::OnDarkMuted);
    terms->AddComponent<ui::Button>()->onClick.AddListener([controller] { controller->OpenTerms(); });
    return controller;
}

// Returns the input field, while the named child of the view is the holder around it and its
// caption. The caption text comes from the key.
ui::InputField* Field(ui::UIObject* view, const std::string& name, float centerY, const std::string& captionKey,
                      bool password) {
    ui::UIObject* holder = BandTop(view->AddChild(name), centerY, 118, 64);
    ui::InputField* field = MakeField(holder, "", "", password);
    holder->FindChild("Caption")->AddComponent<SnippetText>()->snippet = captionKey;
    return field;
}

SignupView* BuildSignup(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "SignupView");
    auto* controller = view->AddComponent<SignupView>();
    Header(view, "sign_up");
    Keyed(BandTop(view->AddChild("Info"), 250, 140, 64), "sign_up_info", 28, Palette::OnDark, ui::TextAnchor::MiddleLeft);
    controller->userNameField = Field(view, "UserName", 410, "user_name", false);
    // The same limit as the user name in the create-user popup; the two should change together.
    controller->userNameField->characterLimit = 24;
    // Submitting the field and pressing the button below run the same method. The submitted text
    // is not passed on.
    controller->userNameField->onSubmit.AddListener([controller](const std::string&) { controller->Createuser(); });
    KeyedButton(BandTop(view->AddChild("CreateButton"), 560, 100, 64), "create_player", Palette::Primary, Palette::Ink,
                [controller] { controller->Createuser(); });
    return controller;
}

LoginView* BuildLogin(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "LoginView");
    auto* controller = view->AddComponent<LoginView>();
    Header(view, "log_in");
    controller->username = Field(view, "UserName", 260, "username_or_email", false);
    controller->password = Field(view, "Password", 410, "password", true);
    // Submitting either field tries to log in at once; the user name field does not lead on to the
    // password first.
    controller->username->onSubmit.AddListener([controller](const std::string&) { controller->Login(); });
    controller->password->onSubmit.AddListener([controller](const std::string&) { controller->Login(); });
    KeyedButton(BandTop(view->AddChild("LoginButton"), 560, 100, 64), "log_in", Palette::Primary, Palette::Ink,
                [controller] { controller->Login(); });
    ui::UIObject* forgot = BandTop(view->AddChild("ForgotButton"), 670, 64, 64);
    forgot->AddComponent<ui::Image>()->color = ui::Color::Clear();
    Keyed(forgot, "forgot_password", 26, Palette::OnDarkMuted);
    forgot->AddComponent<ui::Button>()->onClick.AddListener([] { OpenViewNamed("ResetPasswordView"); });
    return controller;
}

// Same layout as the signup view: info at 250, one field at 410 and the button at 560, with submit
// and click both calling ResetPassword.
ResetPasswordView* BuildResetPassword(ui::UIObject* parent) {
    ui::UIObject* view = MakeView(parent, "ResetPasswordView");
    auto* controller = view->AddComponent<ResetPasswordView>();
    Header(view, "reset_password");
    Keyed(BandTop(view->AddChild("Info"), 250, 140, 64), "reset_password_info", 28, Palette::OnDark, ui::TextAnchor::MiddleLeft);
    controller->email = Field(view, "Email", 410, "email", false);
    controller->email->onSubmit.AddListener([controller](const std::string&) { controller->ResetPassword(); });
    KeyedButton(BandTop(view->AddChild("ResetButton"), 560, 100, 64), "reset_password", Palette::Primary, Palette::Ink,
                [controller] { controller->ResetPassword(); });
    return controller;
}

// Hands the menu button back through the reference because the MenusManager it must call does not
// exist yet; BuildScreens adds the listener later.
ui::UIObject* BuildMain(ui::UIObject* parent, ui::UIObject*& menuButton) {
    ui::UIObject* view = MakeView(parent, "MainView");
    ui::UIObject* bar = BandTop(view->AddChild("TopBar"), 70, 140, 0);
    Card(bar, Palette::BackgroundTop, 0);
    Text(Fill(bar->AddChild("Title"), 0), "Quibbix", 44, Palette::OnDark, ui::TextAnchor::MiddleCenter, true)->object()->rect.anchoredPosition = {0, -10};
    menuButton = bar->AddChild("MenuButton");
    menuButton->rect.anchorMin = {0, 0.5f};
    menuButton->rect.anchorMax = {0, 0.5f};
    menuButton->rect.anchoredPosition = {62, -10};
    menuButton->rect.sizeDelta = {84, 84};
    MakeButton(menuButton, "\u2261", Palette::Background, Palette::OnDark, 48);
    ui::UIObject* content = Fill(view->AddChild("Content"), 0);
    // Being 188 shorter and moved down by 70, the content starts 94 + 70 = 164 below the top, 24
    // under the bar, and ends 94 - 70 = 24 above the bottom. The sides are 24 as well.
    content->rect.sizeDelta = {-48, -188};
    content->rect.anchoredPosition = {0, -70};
    ui::UIObject* games = BandTop(content->AddChild("GamesCard"), 150, 260, 0);
    Card(games, Palette::Card, 24);
    Keyed(BandTop(games->AddChild("Title"), 56, 60, 32), "your_games", 32, Palette::Ink, ui::TextAnchor::MiddleLeft, true);
    return view;
}

// Builds the panel along the left edge at full height, wires its buttons to the manager and leaves
// it switched off.
ui::UIObject* BuildSideMenu(ui::UIObject* parent, MenusManager* menus) {
    ui::UIObject* menu = parent->AddChild("SideMenu");
    menu->rect.anchorMin = {0, 0};
    menu->rect.anchorMax = {0, 1};
    menu->rect.pivot = {0, 0.5f};
    menu->rect.sizeDelta = {460, 0};
    Card(menu, Palette::Card, 0);
    auto* tween = menu->AddComponent<Tweens>();
    tween->move = true;
    // The start lies exactly one panel width to the left, out of sight; it has to change together
    // with the 460 width above.
    tween->moveStart = {-460, 0};
    tween->startOnEnable = true;
    // The tween's state is set to match a menu that starts closed and inactive.
    tween->objectState = Tweens::AniState::CLOSED;
    ui::UIObject* version = BandTop(menu->AddChild("Version"), 1090, 40, 32);
    // Empty here; the manager keeps the label so that its text can be set later.
    menus->versionsText = Text(version, "", 20, Palette::Muted, ui::TextAnchor::MiddleLeft);
    KeyedButton(BandTop(menu->AddChild("LanguageButton"), 200, 84, 32), "language", Palette::Quiet, Palette::Ink,
                [menus] {
                    // The menu is closed before the language choice opens. The two buttons below
                    // call only their own method.
                    menus->CloseMenu();
                    menus->OpenLanguageMenu();
                });
    KeyedButton(BandTop(menu->AddChild("HowToButton"), 300, 84, 32), "how_to_play", Palette::Quiet, Palette::Ink,
                [menus] { menus->OpenHowTo(); });
    KeyedButton(BandTop(menu->AddChild("RulesButton"), 400, 84, 32), "rules", Palette::Quiet, Palette::Ink,
                [menus] { menus->OpenRules(); });
    menu->SetActive(false);
    return menu;
}

// A dimmed layer with a centred card. The 55 high tiles end at 107.5 and the text band starts at
// 135, so they do not touch.
ui::UIObject* BuildSpinner(ui::UIObject* parent) {
    ui::UIObject* spinner = Fill(parent->AddChild("MainSpinner"), 0);
    spinner->AddComponent<ui::Image>()->color = Palette::Dim;
    ui::UIObject* card = spinner->AddChild("Card");
    card->rect.sizeDelta = {300, 200};
    Card(card, Palette::Card, 28);
    TileRow(card, 80, 44);
    Keyed(BandTop(card->AddChild("Text"), 160, 50, 20), "loading", 26, Palette::Ink, ui::TextAnchor::MiddleCenter, true);
    spinner->SetActive(false);
    return spinner;
}

}  // namespace

Screens BuildScreens(ui::UIObject* root) {
    Screens s;
    ui::UIObject* canvas = Fill(root->AddChild("Canvas"), 0);
    Card(canvas, Palette::Background, 0);

    ui::UIObject* viewsRoot = Fill(canvas->AddChild("Views"), 0);
    s.views = viewsRoot->AddComponent<ViewsManager>();
    ui::UIObject* mobile = Fill(viewsRoot->AddChild("Mobile"), 0);
    mobile->clipChildren = true;
    ui::UIObject* inactive = Fill(viewsRoot->AddChild("InactiveViews"), 0);
    // Switched off before any view is built in it, so the views below stay inactive without being
    // switched off one by one.
    inactive->SetActive(false);
    s.views->mobile = mobile;
    s.views->inactiveViewsGrid = inactive;

    s.welcome = BuildWelcome(inactive);
    s.signup = BuildSignup(inactive);
    s.login = BuildLogin(inactive);
    s.resetPassword = BuildResetPassword(inactive);
    ui::UIObject* menuButton = nullptr;
    // Also fills menuButton, which is used once the menus exist.
    s.views->mainView = BuildMain(inactive, menuButton);
    s.views->welcomeView = s.welcome->object();
    s.views->splashView = BuildSplash(viewsRoot);

    // Added before the menus, so the open side menu lies over the dimmer and a click beside it
    // reaches the dimmer, which closes it.
    ui::UIObject* dimmer = Fill(canvas->AddChild("MainDimmer"), 0);
    dimmer->AddComponent<ui::Image>()->color = Palette::Dim;
    dimmer->SetActive(false);
    ui::UIObject* menusRoot = Fill(canvas->AddChild("Menus"), 0);
    s.menus = menusRoot->AddComponent<MenusManager>();
    s.menus->mainDimmer = dimmer;
    s.sideMenu = BuildSideMenu(menusRoot, s.menus);
    // Copies the manager's pointer into the listener, as `s` is a local that is gone when the
    // click comes.
    dimmer->AddComponent<ui::Button>()->onClick.AddListener([menus = s.menus] { menus->CloseMenu(); });
    menuButton->GetComponent<ui::Button>()->onClick.AddListener(
        [menus = s.menus, menu = s.sideMenu] { menus->OpenMenu(menu); });

    // After the menus, so popups cover them, and the spinner after that covers both.
    s.popups = BuildPopupLayer(canvas);
    s.mainSpinner = BuildSpinner(canvas);

    ui::UIObject* auth = canvas->AddChild("BCAuthenticator");
    // Switched off before the component is added and not switched on again here, so the
    // authenticator is handed over on an inactive object.
    auth->SetActive(false);
    s.authenticator = auth->AddComponent<BCAuthenticator>();
    return s;
}

}  // namespace scene
