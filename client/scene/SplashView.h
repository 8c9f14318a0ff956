#pragma once
// The splash: the brand surface, a fanned set of four 7s, the name, the start-up dots and the
// version. Shown from start until the first view opens; its Tweens fades it out.

#include <string>

namespace ui {
class UIObject;
}

namespace scene {

ui::UIObject* BuildSplashView(ui::UIObject* canvas, const std::string& friendlyVersion);

}  // namespace scene
