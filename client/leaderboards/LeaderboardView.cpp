#include "client/leaderboards/LeaderboardView.h"

#include "client/leaderboards/LeaderboardComponent.h"
#include "client/leaderboards/LeaderboardListController.h"
#include "client/leaderboards/LeaderboardListSpinner.h"
#include "client/scene/FeatureView.h"
#include "client/scene/MainSpinnerView.h"
#include "client/scene/Widgets.h"
#include "client/shell/ButtonController.h"
#include "client/shell/Tweens.h"
#include "client/text/TranslateText.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Templates.h"
#include "platform/ui/UIObject.h"

#include <string>

namespace leaderboards {
namespace {

using scene::Palette;

constexpr float kRowHeight = 104;
constexpr float kTabsTop = scene::kFeatureHeader + 24;  // 64 high
constexpr float kModeTop = kTabsTop + 64 + 16;          // 56 high
constexpr float kListTop = kModeTop + 56 + 16;
constexpr float kOwnRowHeight = 112;

// A box anchored to the parent's top-left corner: x and y of its top-left corner (y down).
ui::UIObject* Box(ui::UIObject* object, float x, float y, float width, float height) {
    object->rect.anchorMin = object->rect.anchorMax = {0, 1};
    object->rect.pivot = {0, 1};
    object->rect.anchoredPosition = {x, -y};
    object->rect.sizeDelta = {width, height};
    return object;
}

// The content of a row (the list's and the fixed own row), `width` wide and `height` high.
LeaderboardComponent* BuildRow(ui::UIObject& row, float width, float height) {
    auto* item = row.AddComponent<LeaderboardComponent>();
    item->background = row.AddComponent<ui::Image>();
    item->background->cornerRadius = 20;
    item->background->raycastTarget = false;
    scene::AddShadow(&row, 1);
    ui::UIObject* stripe = Box(row.AddChild("Stripe"), 0, 16, 8, height - 32);
    scene::Card(stripe, Palette::Blue, 4);
    item->stripe = stripe->GetComponent<ui::Image>();
    const float mid = height / 2;
    ui::UIObject* medal = Box(row.AddChild("Medal"), 24, mid - 26, 52, 52);
    scene::Card(medal, Palette::Raised, 26);
    item->medal = medal->GetComponent<ui::Image>();
    item->rank = scene::Text(scene::Fill(medal->AddChild("Rank"), -8), "", 22, Palette::Ink,
                             ui::TextAnchor::MiddleCenter, true);
    ui::UIObject* avatar = Box(row.AddChild("Avatar"), 92, mid - 32, 64, 64);
    scene::Card(avatar, Palette::SecondaryFill, 32);
    item->avatar = avatar->GetComponent<ui::Image>();
    item->initial = scene::Text(scene::Fill(avatar->AddChild("Initial"), 0), "", 28, Palette::Primary,
                                ui::TextAnchor::MiddleCenter, true);
    item->profilePicture = scene::Fill(avatar->AddChild("Picture"), 0);
    item->profilePicture->AddComponent<ui::Image>()->cornerRadius = 32;
    item->profilePicture->SetActive(false);
    const float textX = 172, scoreWidth = 170;
    item->playerName = scene::Text(Box(row.AddChild("PlayerName"), textX, mid - 38, width - textX - scoreWidth - 16, 36),
                                   "", 26, Palette::Ink, ui::TextAnchor::MiddleLeft, true);
    ui::UIObject* flag = Box(row.AddChild("Flag"), textX, mid + 6, 40, 30);
    item->flag = flag->AddComponent<ui::Image>();
    item->flag->preserveAspect = true;
    item->flag->cornerRadius = 4;
    item->score = scene::Text(Box(row.AddChild("Score"), width - 24 - scoreWidth, mid - 36, scoreWidth, 40), "", 28,
                              Palette::Ink, ui::TextAnchor::MiddleRight, true);
    ui::UIObject* unit = Box(row.AddChild("Unit"), width - 24 - scoreWidth, mid + 6, scoreWidth, 28);
    scene::Text(unit, "", 18, Palette::Muted, ui::TextAnchor::MiddleRight);
    TranslateText::AddTo(unit, "points");
    return item;
}

// A tab or a mode button: a rounded fill with its label, both painted by the controller.
ui::UIObject* Tab(ui::UIObject* parent, const std::string& name, const std::string& key, float radius) {
    ui::UIObject* tab = parent->AddChild(name);
    scene::Card(tab, Palette::Raised, radius);
    ui::Label* label = scene::Text(scene::Fill(tab->AddChild("Label"), 0), "", 22, Palette::Muted,
                                   ui::TextAnchor::MiddleCenter, true);
    TranslateText::AddTo(label->object(), key, true);
    tab->AddComponent<ui::Button>();
    tab->AddComponent<ButtonController>();
    return tab;
}

}  // namespace

void RegisterRowTemplate() {
    ui::Templates::Register("LeaderboardComponent", [](ui::UIObject& row) {
        row.rect.anchorMin = {0, 1};
        row.rect.anchorMax = {1, 1};
        row.rect.pivot = {0.5f, 1};
        row.rect.sizeDelta = {-48, kRowHeight};
        BuildRow(row, 640 - 48, kRowHeight);
    });
}

LeaderboardListController* BuildLeaderboardView(ui::UIObject* inactiveViews) {
    RegisterRowTemplate();
    scene::RegisterSpinnerTemplates();
    ui::UIObject* view = scene::MakeFeatureView(inactiveViews, "LeaderboardView");
    scene::FeatureHeader(view, "leaderboards");
    // The controller goes after the frame's own components, so a scheme is painted before it
    // colours the tabs.
    auto* controller = view->AddComponent<LeaderboardListController>();

    // The four periods as one segmented band, day to year; the buttons' list is by tab index
    // (0 year ... 3 day).
    ui::UIObject* tabs = Box(view->AddChild("Tabs"), 24, kTabsTop, 592, 64);
    scene::Card(tabs, Palette::Raised, 32);
    scene::FollowScheme(tabs, palette::raised);
    const char* keys[4] = {"year", "month", "week", "day"};
    controller->buttons.assign(6, nullptr);
    const float tabWidth = (592 - 12) / 4.0f;
    for (int i = 0; i < 4; ++i) {
        const int slot = 3 - i;  // day first on screen
        ui::UIObject* tab = Box(Tab(tabs, std::string("Tab_") + keys[i], keys[i], 26), 6 + slot * tabWidth, 6,
                                tabWidth, 52);
        controller->buttons[static_cast<std::size_t>(i)] = tab;
        tab->GetComponent<ui::Button>()->onClick.AddListener(
            [controller, board = std::string(LeaderboardListController::kBoards[i])] { controller->GetLeaderboard(board); });
    }
    ui::UIObject* top = Box(Tab(view, "TopButton", "top_100", 22), 24, kModeTop, 288, 56);
    top->GetComponent<ui::Button>()->onClick.AddListener([controller] { controller->BoardType(false); });
    ui::UIObject* around = Box(Tab(view, "PersonalButton", "around_me", 22), 24 + 288 + 16, kModeTop, 288, 56);
    around->GetComponent<ui::Button>()->onClick.AddListener([controller] { controller->BoardType(true); });
    controller->buttons[4] = top;
    controller->buttons[5] = around;

    // The list between the mode buttons and the player's own row.
    const float listBottom = 1136 - 24 - kOwnRowHeight - 16;
    ui::UIObject* listBox = Box(view->AddChild("List"), 0, kListTop, 640, listBottom - kListTop);
    listBox->clipChildren = true;
    listBox->AddComponent<ui::Image>()->color = ui::Color::Clear();
    controller->list = listBox->AddComponent<ui::RecyclingListView>();
    controller->list->defaultItemSize = kRowHeight;
    controller->list->itemSpacing = 12;
    controller->list->paddingTop = 4;
    controller->list->paddingBottom = 12;
    ui::UIObject* empty = Box(view->AddChild("EmptyNote"), 48, kListTop + 120, 544, 120);
    scene::FollowScheme(empty, palette::secondaryText);
    scene::Text(empty, "", 26, Palette::Muted, ui::TextAnchor::MiddleCenter);
    TranslateText::AddTo(empty, "leaderboard_empty");
    empty->SetActive(false);
    controller->emptyNote = empty;

    // The list's loading indicator: the list dims and the four tiles turn in a card.
    ui::UIObject* dimmer = Box(view->AddChild("ListSpinner"), 0, kListTop, 640, listBottom - kListTop);
    scene::Card(dimmer, Palette::Background.WithAlpha(0.75f), 0);
    dimmer->AddComponent<ui::CanvasGroup>()->alpha = 0;
    ui::UIObject* card = dimmer->AddChild("Card");
    card->rect.sizeDelta = {128, 128};
    scene::Card(card, Palette::Surface, 32);
    scene::FollowScheme(card, palette::surface);
    scene::AddShadow(card, 3);
    if (ui::UIObject* glass = ui::Templates::Instantiate("HourGlass", card, "Tiles")) glass->rect.localScale = {0.6f, 0.6f};
    auto* fade = dimmer->AddComponent<Tweens>();
    fade->fade = true;
    fade->speed = 0.25f;
    fade->objectState = Tweens::AniState::CLOSED;
    dimmer->SetActive(false);
    auto* spinner = view->AddComponent<LeaderboardListSpinner>();
    spinner->dimmerTween = fade;
    controller->leaderboardListSpinner = spinner;

    // The player's own row, fixed below the list.
    ui::UIObject* own = Box(view->AddChild("PlayerRow"), 24, 1136 - 24 - kOwnRowHeight, 592, kOwnRowHeight);
    controller->playerComponent = BuildRow(*own, 592, kOwnRowHeight);

    view->SetActive(false);
    return controller;
}

}  // namespace leaderboards
