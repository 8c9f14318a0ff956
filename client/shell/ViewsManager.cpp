/*
 * Views rest under inactiveViewsGrid and move into pageViewsGrid when opened; leaving one by going
 * back returns it and drops it from viewsHistory. Opening a view that is already in the history
 * goes back to it instead of adding it twice. The steps are routines timed against each other, so
 * viewsHistory and activeView change at different moments: an opened view enters the history
 * before it becomes active, and a left one stays in it until its slide has ended. Start must have
 * filled allViews before views can be found by name.
 */
#include "client/shell/ViewsManager.h"

#include "client/backend/GetPlayerGamesHandler.h"
#include "client/backend/InitialDataHandler.h"

#include "client/shell/Tweens.h"
#include "client/shell/ViewComponent.h"
#include "platform/device/PlatformLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIObject.h"

#include <algorithm>

ViewsManager::ViewsManager() : SingleInstance(this) {
    // The games list's reader follows the view on screen.
    GetPlayerGamesHandler::reader = [] {
        // The instance is looked up at each call instead of capturing this; without an instance or
        // an active view the name is empty and the Player reader is chosen.
        const ViewsManager* views = instance;
        const std::string name = views && views->activeView ? views->activeView->name() : "";
        if (name == "MainAdminView") return GetPlayerGamesHandler::Reader::Admin;
        if (name == "BoardView") return GetPlayerGamesHandler::Reader::OpenMatch;
        return GetPlayerGamesHandler::Reader::Player;
    };
    // The initial data's profile read: the first view opens.
    profileToken_ = InitialDataHandler::onProfileRead.Subscribe([this] { OpenInitialView(true); });
}

ViewsManager::~ViewsManager() {
    InitialDataHandler::onProfileRead.Unsubscribe(profileToken_);
    // The reader is cleared only by the object that is still the current instance, so a replaced
    // manager does not remove its successor's reader.
    if (instance == this) {
        instance = nullptr;
        GetPlayerGamesHandler::reader = nullptr;
    }
}

namespace {

// The tween named by the ViewComponent wins over one found directly on the view. The result is
// null for a null view or one without a tween, so callers check it.
Tweens* TweenOf(ui::UIObject* view) {
    if (!view) return nullptr;
    if (auto* component = view->GetComponent<ViewComponent>(); component && component->viewTween) {
        return component->viewTween;
    }
    return view->GetComponent<Tweens>();
}

// Only sets the poses: `from` is the closed position and `to` the open one. Nothing moves until
// AnimationStart, whose direction depends on objectState.
void SetSlide(ui::UIObject* view, ui::Vec2 from, ui::Vec2 to) {
    if (auto* tween = TweenOf(view)) {
        tween->move = true;
        tween->moveStart = from;
        tween->moveEnd = to;
    }
}

// A view fills its container; only its horizontal offset moves.
void PlaceInGrid(ui::UIObject* view, ui::UIObject* grid, float x) {
    view->SetParent(grid, false);
    view->rect.localScale = {1, 1};
    view->rect.anchorMin = {0, 0};
    view->rect.anchorMax = {1, 1};
    view->rect.pivot = {0.5f, 0.5f};
    view->rect.sizeDelta = {0, 0};
    view->rect.anchoredPosition = {x, 0};
}

}  // namespace

void ViewsManager::Start() {
    pageViewsGrid = mobile;
    if (pageViewsGrid) {
        for (ui::UIObject* child : pageViewsGrid->Children()) ui::UIObject::Destroy(child);
    }
    allViews.clear();
    if (inactiveViewsGrid) {
        for (ui::UIObject* child : inactiveViewsGrid->Children()) {
            child->SetActive(false);
            allViews.push_back(child);
        }
    }
    if (splashView) {
        // The splash is on screen from the start: its pose is open, so that the first view
        // fades it out.
        if (auto* tween = splashView->GetComponent<Tweens>()) tween->objectState = Tweens::AniState::OPEN;
        splashView->SetActive(true);
    }
}

ui::UIObject* ViewsManager::FindView(const std::string& name) const {
    ui::UIObject* found = nullptr;
    for (ui::UIObject* view : allViews) {
        // There is no early exit, so among views with the same name the last one in allViews is
        // returned.
        if (ui::UIObject::Alive(view) && view->name() == name) found = view;
    }
    return found;
}

std::vector<std::string> ViewsManager::HistoryNames() const {
    std::vector<std::string> names;
    for (ui::UIObject* view : viewsHistory) names.push_back(view ? view->name() : std::string());
    return names;
}

void ViewsManager::OpenInitialView(bool hasUser) {
    if (hasUser) {
        // More than one entry means the player has already moved past the first view, so MainView
        // is reached by normal navigation, which goes back to it if it is in the history.
        if (viewsHistory.size() > 1) {
            StartRoutine(instantiateView("MainView"));
            return;
        }
        activeView = mainView;
    } else {
        activeView = welcomeView;
    }
    if (!activeView) return;
    viewsHistory.push_back(activeView);
    PlaceInGrid(activeView, pageViewsGrid, 0);
    // The first view appears in place without a slide; marking it open keeps its tween in step
    // with what is on screen.
    if (auto* tween = TweenOf(activeView)) tween->objectState = Tweens::AniState::OPEN;
    activeView->SetActive(true);
    if (splashView && splashView->activeSelf()) {
        if (auto* tween = splashView->GetComponent<Tweens>()) {
            tween->AnimationStart();
        } else {
            splashView->SetActive(false);
        }
    }
}

void ViewsManager::OpenView(const std::string& view) { StartRoutine(instantiateView(view, false)); }

engine::Routine ViewsManager::instantiateView(std::string view, bool preload) {
    co_await engine::NextFrame();
    if (activeView && activeView->name() == view) co_return;
    for (ui::UIObject* entry : viewsHistory) {
        if (entry && entry->name() == view) {
            StartRoutine(BackToRequestedView(view));
            co_return;
        }
    }
    ui::UIObject* newView = FindView(view);
    if (!newView) {
        device::PlatformLog::Write("ViewsManager: no view named \"" + view + "\"");
        co_return;
    }
    PlaceInGrid(newView, pageViewsGrid, W);
    viewsHistory.push_back(newView);
    // The new view's closed pose is 640, just off the right edge, and the old view's is -640 / 4 =
    // -160. Both open at 0, so the old one moves a quarter as far as the new one.
    SetSlide(newView, {W, 0}, {0, 0});
    SetSlide(activeView, {-W / 4, 0}, {0, 0});
    if (auto* tween = TweenOf(newView)) tween->objectState = Tweens::AniState::CLOSED;
    newView->SetActive(true);
    // A preloaded view stays off screen at x 640, active and already in the history, while
    // activeView remains the old view.
    if (preload) co_return;
    ui::ObjectRef keep = newView;
    // ViewComponent rebuilds the layout 0.1 s after activation; waiting 0.2 s lets text-dependent
    // sizes settle before the slide. The view may be destroyed meanwhile, hence the ObjectRef.
    co_await engine::Wait(0.2);
    if (auto* shown = keep.Get()) AnimateViews(shown);
}

void ViewsManager::AnimateViews(ui::UIObject* newView) {
    if (auto* tween = TweenOf(newView)) tween->AnimationStart();
    ui::UIObject* old = activeView;
    if (old && old != newView) {
        if (auto* tween = TweenOf(old)) {
            tween->objectState = Tweens::AniState::OPEN;
            tween->AnimationStart();
        }
        ui::ObjectRef oldRef = old;
        // The 0.3 s outlast the default tween time of 0.25 s, so the old view is not hidden in
        // mid-slide. This also hides a view that has no tween.
        ui::Invoke(object(), 0.3, [oldRef] {
            if (auto* v = oldRef.Get()) v->SetActive(false);
        });
    }
    activeView = newView;
}

void ViewsManager::BackView() {
    if (viewsHistory.size() < 2 || !activeView) {
        device::PlatformLog::Write("ViewsManager: BackView at the root view");
        return;
    }
    ui::UIObject* leaving = activeView;
    float wait = 0.25f;
    if (auto* tween = TweenOf(leaving)) {
        SetSlide(leaving, {W, 0}, {0, 0});
        tween->objectState = Tweens::AniState::OPEN;
        tween->AnimationStart();
        wait = tween->speed;
    }
    // The leaving view is erased from the history only after the wait, so it still counts in the
    // next line: with [MainView, BoardView] the size is 2 and index 0, MainView, becomes active.
    StartRoutine(ReturnViewToInactiveState(leaving, wait));
    activeView = viewsHistory[viewsHistory.size() - 2];
    // -160 is the same quarter width to which instantiateView sends a covered view, so it slides
    // back in from where it went.
    SetSlide(activeView, {-160, 0}, {0, 0});
    if (auto* tween = TweenOf(activeView)) {
        tween->objectState = Tweens::AniState::CLOSED;
        tween->AnimationStart();
    }
    activeView->SetActive(true);
}

engine::Routine ViewsManager::ReturnViewToInactiveState(ui::UIObject* view, float wait) {
    ui::ObjectRef keep = view;
    co_await engine::Wait(wait);
    ui::UIObject* v = keep.Get();
    if (!v) co_return;
    v->SetParent(inactiveViewsGrid, false);
    v->rect.localScale = {1, 1};
    v->SetActive(false);
    auto it = std::find(viewsHistory.begin(), viewsHistory.end(), v);
    if (it != viewsHistory.end()) viewsHistory.erase(it);
}

void ViewsManager::GetBackToRequestedView(const std::string& requestedView, float delay) {
    returnDelay = delay;
    StartRoutine(BackToRequestedView(requestedView));
}

// Removes the views between the active one and the requested one, then lets BackView do the single
// visible slide. With [MainView, A, B, C], C active and MainView requested, B and A are put away,
// [MainView, C] remains and BackView shows MainView. If the name is not in the history, only the
// active view remains and BackView just logs.
engine::Routine ViewsManager::BackToRequestedView(std::string requestedView) {
    co_await engine::Wait(returnDelay);
    for (auto it = viewsHistory.rbegin(); it != viewsHistory.rend(); ++it) {
        ui::UIObject* view = *it;
        if (view == activeView) continue;
        if (view && view->name() == requestedView) break;
        StartRoutine(ReturnViewToInactiveState(view, 0));
    }
    // The removals run in their own routines; this pause lets them finish, because BackView takes
    // the second-to-last entry as its target.
    co_await engine::Wait(0.1);
    BackView();
}

void ViewsManager::DeActivateAllButtons() {
    allButtons.clear();
    for (ui::UIObject* tagged : ui::UIObject::FindObjectsWithTag("ClickButton")) {
        if (auto* button = tagged->GetComponent<ui::Button>()) {
            button->interactable = false;
            allButtons.push_back(button);
        }
    }
    // The delayed call holds its own list of references: a later call may refill allButtons, and a
    // button may be destroyed within the 0.25 s, in which case it is skipped.
    std::vector<ui::ComponentRef<ui::Button>> refs;
    for (auto* button : allButtons) refs.emplace_back(button);
    ui::Invoke(object(), 0.25, [refs] {
        for (const auto& ref : refs) {
            if (auto* button = ref.Get()) button->interactable = true;
        }
    });
}
