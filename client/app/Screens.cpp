/*
 * Builds the tree of screens under the hosts it is given and returns pointers to the parts that
 * later wiring needs. Views are built into an inactive holder that the views manager knows about,
 * then come the dimmer and the menus, the popups, the loading indicator and the sign-in object.
 * Objects supplied by the caller are used in place of built ones. The order matters, because later
 * steps use pointers that earlier ones filled in.
 */
#include "client/app/Screens.h"

#include "client/account/AccountScreens.h"
#include "client/account/BCAuthenticator.h"
#include "client/account/CreateUserPopComponent.h"
#include "client/account/WelcomeViewController.h"
#include "client/lobby/LobbyScreens.h"
#include "client/scene/PopupLayer.h"
#include "client/scene/ViewKit.h"
#include "client/scene/Widgets.h"
#include "client/shell/MenusManager.h"
#include "client/shell/Tweens.h"
#include "client/shell/ViewsManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIObject.h"

#include <string>

namespace scene {
namespace {

// Returned switched off, with its fade component already set up, so whoever shows it has to
// activate it.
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

// A half-transparent black sheet over the whole parent with a card of four coloured tiles,
// returned switched off.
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
        // Odd tiles take the right column and the first two the upper sign of y: tile 0 is at
        // (-26, 26), tile 3 at (26, -26). Centres are 52 apart and tiles 44 wide, which leaves a
        // gap of 8.
        t->rect.anchoredPosition = {(i % 2 ? 26.f : -26.f), (i < 2 ? 26.f : -26.f)};
        Card(t, colors[i], 10);
    }
    spinner->SetActive(false);
    return spinner;
}

}  // namespace

Screens BuildScreens(const ScreenHosts& hosts) {
    // The hook assigned next has to be in place before the popup objects are built further down.
    Screens s;
    // The account's form goes on the create-user popup the kit builds.
    attachCreateUserPop = [](const CreateUserPopParts& parts) { CreateUserPopComponent::Attach(parts); };
    ui::UIObject* viewsRoot = Fill(hosts.views->AddChild("Views"), 0);
    s.views = viewsRoot->AddComponent<ViewsManager>();
    ui::UIObject* mobile = Fill(viewsRoot->AddChild("Mobile"), 0);
    mobile->clipChildren = true;
    // The holder is switched off before the views are added, so they are built under an inactive
    // parent.
    ui::UIObject* inactive = Fill(viewsRoot->AddChild("InactiveViews"), 0);
    inactive->SetActive(false);
    s.views->mobile = mobile;
    s.views->inactiveViewsGrid = inactive;

    s.welcome = account::BuildWelcomeView(inactive);
    s.signup = account::BuildSignupView(inactive);
    s.login = account::BuildLoginView(inactive);
    s.resetPassword = account::BuildResetPasswordView(inactive);
    // Filled in by BuildMainView through its reference parameter. It is used below without a null
    // check, so that function must set it.
    ui::UIObject* menuButton = nullptr;
    s.views->mainView = lobby::BuildMainView(inactive, menuButton);
    s.views->welcomeView = s.welcome->object();
    s.views->splashView = hosts.splash ? hosts.splash : BuildSplash(viewsRoot);

    ui::UIObject* dimmer = Fill(hosts.views->AddChild("MainDimmer"), 0);
    dimmer->AddComponent<ui::Image>()->color = Palette::Dim;
    dimmer->SetActive(false);
    ui::UIObject* menusRoot = Fill(hosts.views->AddChild("Menus"), 0);
    s.menus = menusRoot->AddComponent<MenusManager>();
    s.menus->mainDimmer = dimmer;
    s.sideMenu = lobby::BuildSideMenu(menusRoot, s.menus);
    // The listeners copy the pointers they need instead of referring to s, which is a local and is
    // gone by the time a button is clicked.
    dimmer->AddComponent<ui::Button>()->onClick.AddListener([menus = s.menus] { menus->CloseMenu(); });
    menuButton->GetComponent<ui::Button>()->onClick.AddListener(
        [menus = s.menus, menu = s.sideMenu] { menus->OpenMenu(menu); });

    if (hosts.popupManager) {
        BuildPopupObjects(hosts.popups, hosts.popupManager);
        s.popups = hosts.popupManager;
    } else {
        s.popups = BuildPopupLayer(hosts.popups);
    }
    // Built after the popups, so in the shared popup host it is a later child than they are.
    s.mainSpinner = hosts.spinner ? hosts.spinner : BuildSpinner(hosts.popups);

    // Switched off before the component is added, so the authenticator is never attached to an
    // active object.
    ui::UIObject* auth = hosts.views->AddChild("BCAuthenticator");
    auth->SetActive(false);
    s.authenticator = auth->AddComponent<BCAuthenticator>();
    return s;
}

// Views and popups share the one canvas here. With no popup manager, splash or spinner in the
// hosts, the other overload makes its own.
Screens BuildScreens(ui::UIObject* root) {
    ui::UIObject* canvas = Fill(root->AddChild("Canvas"), 0);
    Card(canvas, Palette::Night, 0);
    ScreenHosts hosts;
    hosts.views = canvas;
    hosts.popups = canvas;
    return BuildScreens(hosts);
}

}  // namespace scene
