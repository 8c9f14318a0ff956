#pragma once
// The in-window banner that shows a notification arriving while the app runs when the desktop
// has no notification daemon: a card that slides in at the top, stays a few seconds, and opens
// the notification when tapped.

#include "platform/engine/Routine.h"
#include "platform/ui/Component.h"

#include <functional>
#include <string>

namespace ui {
class Label;
class UIObject;
}  // namespace ui

class PushBanner : public ui::Component {
public:
    static constexpr double kShownSeconds = 6;

    // Builds the banner ("PushBanner", inactive) on top of `canvas`.
    static PushBanner* Build(ui::UIObject* canvas);

    void Show(const std::string& title, const std::string& body, std::function<void()> onClick);
    void Hide();

    ui::Label* title = nullptr;
    ui::Label* body = nullptr;

private:
    std::function<void()> onClick_;
    engine::RoutineHandle hide_{};
};
