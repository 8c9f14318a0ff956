#pragma once
// A filled rectangle: a plain colour, a named picture or a texture, tinted by colour, with
// rounded corners. Catches touches when raycastTarget is set.

#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/Texture.h"

#include <memory>
#include <string>

namespace ui {

class Image : public Component {
public:
    Color color = Color::White();
    std::string sprite;                // picture name (a resource such as "Flags/DK"); empty: none
    std::shared_ptr<Texture> texture;  // used instead of sprite when set
    float cornerRadius = 0;            // layout units
    bool preserveAspect = false;
    bool raycastTarget = true;

    bool CatchesTouches() const override { return raycastTarget; }
};

}  // namespace ui
