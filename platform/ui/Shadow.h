#pragma once
// A soft drop shadow drawn under the object's Image (same corner radius). Only drawing
// settings; the renderer does the rest.

#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Shadow : public Component {
public:
    Color color{0, 0, 0, 0.35f};
    Vec2 offset{0, -3};   // layout units, y up: negative drops the shadow below
    float softness = 4;   // how far the shadow fades out beyond the rect
};

}  // namespace ui
