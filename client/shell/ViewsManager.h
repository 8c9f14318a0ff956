#pragma once
// Moves between the full-screen views. Keeps the history of views leading to the active one,
// slides the next view in from the right (the old one out to the left by a quarter width) and
// goes back along the history.

#include "client/time/SingleInstance.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <string>
#include <vector>

namespace ui {
class Button;
class UIObject;
}  // namespace ui

class ViewsManager : public ui::Component, public SingleInstance<ViewsManager> {
public:
    static constexpr float W = 640;  // the reference width

    ViewsManager();
    ~ViewsManager() override;

    ui::UIObject* mobile = nullptr;  // the phone container, the layout in use
    ui::UIObject* pageViewsGrid = nullptr;
    ui::UIObject* inactiveViewsGrid = nullptr;
    std::vector<ui::UIObject*> allViews;
    std::vector<ui::UIObject*> viewsHistory;
    ui::UIObject* activeView = nullptr;
    ui::UIObject* mainView = nullptr;
    ui::UIObject* welcomeView = nullptr;
    ui::UIObject* splashView = nullptr;
    ui::UIObject* boardView = nullptr;
    std::vector<ui::Button*> allButtons;
    float returnDelay = 0;

    void OpenInitialView(bool hasUser);
    void OpenView(const std::string& view);
    void BackView();
    void GetBackToRequestedView(const std::string& requestedView, float delay);
    void DeActivateAllButtons();

    engine::Routine instantiateView(std::string view, bool preload = false);
    engine::Routine BackToRequestedView(std::string requestedView);
    engine::Routine ReturnViewToInactiveState(ui::UIObject* view, float wait);

    // The history's names, oldest first (for logs and tests).
    std::vector<std::string> HistoryNames() const;

protected:
    void Start() override;

private:
    void AnimateViews(ui::UIObject* newView);
    ui::UIObject* FindView(const std::string& name) const;

private:
    unsigned long long profileToken_ = 0;
};
