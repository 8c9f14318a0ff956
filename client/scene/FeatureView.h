#pragma once
// The frame of a full-screen view of a feature, as docs/design.md draws it: the background (in
// both colour schemes), its slide tween and view component, and the night header bar with the
// back arrow and the view's title (a text key). Features build their views on it.

#include "client/shell/Palette.h"

#include <string>

namespace ui {
class Label;
class UIObject;
}  // namespace ui

namespace scene {

// An inactive view named `name` under `parent` (the views manager's inactive views).
ui::UIObject* MakeFeatureView(ui::UIObject* parent, const std::string& name);
// The header bar ("Header", 132 high) with "BackButton" (one view back) and "Title".
ui::UIObject* FeatureHeader(ui::UIObject* view, const std::string& titleKey);
// Lets the object's image or label follow the light and dark schemes.
void FollowScheme(ui::UIObject* object, SchemeColor colour);

constexpr float kFeatureHeader = 132;

}  // namespace scene
