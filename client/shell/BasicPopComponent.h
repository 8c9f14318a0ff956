#pragma once
// Lays out a popup each time it is shown: the title and body, the button row that fits the
// number of labels (row 4 is the system administrator's three-button layout), and for
// achievements one icon coloured by tier. Then it zooms the popup in from 1.2.

#include "platform/ui/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {
class Label;
class UIObject;
class ContentSizeFitter;
}  // namespace ui
class PopDataComponent;
class Tweens;

class BasicPopComponent : public ui::Component {
public:
    PopDataComponent* data = nullptr;
    ui::UIObject* buttons1 = nullptr;
    ui::UIObject* buttons2 = nullptr;
    ui::UIObject* buttons3 = nullptr;
    ui::UIObject* buttons4 = nullptr;
    ui::Label* button1SuccessTxt = nullptr;
    ui::Label* buttons2SuccessTxt = nullptr;
    ui::Label* buttons2CancelTxt = nullptr;
    ui::Label* buttons3SuccessTxt = nullptr;
    ui::Label* buttons3IntimidiateTxt = nullptr;
    ui::Label* buttons3CancelTxt = nullptr;
    ui::Label* buttons4SuccessTxt = nullptr;
    ui::Label* buttons4IntimidiateTxt = nullptr;
    ui::Label* buttons4CancelTxt = nullptr;
    ui::Label* headLineTxt = nullptr;
    ui::Label* contentTxt = nullptr;
    ui::UIObject* wonIcon = nullptr;
    ui::UIObject* consecutiveIcon = nullptr;
    ui::UIObject* topIcon = nullptr;
    ui::UIObject* winIcon = nullptr;
    Tweens* popTween = nullptr;
    std::vector<ui::ContentSizeFitter*> fitters;

    // The extra button of the system administrator's layout: the player admin view for the
    // player in dataArray[0].
    void GotoPlayerAdmin();
    // Takes the player the admin view is to show (set by the administration).
    static std::function<void(const std::string&)> adminPlayer;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowButtons();
    void ShowAchievementIcon();
    void ResetPose();
};
