#pragma once
// Draws a scene's active object tree into a surface: the reference layout (640 x 1136 units,
// y up) scaled by `scale` into a surface of (640 x scale) x (1136 x scale) pixels. Objects are
// drawn in the scene's draw order (children after parents, Canvas sorting orders on top),
// each with its world transform (position, scale, rotation), the product of the CanvasGroup
// alphas above it, and clipped by every ancestor that clips its children (a rect, or a
// rounded rect when that ancestor's Image has rounded corners).
//
// What is drawn per object: a Shadow, then the Image (colour, named picture or texture),
// then an InputField's selection and caret, then the Label.

#include <cstdint>
#include <memory>

#include "platform/render/Painter.h"
#include "platform/render/ShapeCache.h"
#include "platform/render/Surface.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TextureCache.h"

namespace ui {
class Scene;
class Label;
}  // namespace ui

namespace render {

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();

    // Makes Label sizes (ContentSizeFitter) and input-field caret placement use pango.
    static void InstallTextHooks();
    static TextStyle StyleOf(const ui::Label& label);

    Colour background = Colour::FromHex(0x000000);

    // Draws the scene into the surface, which is resized to the layout size times scale.
    void Render(const ui::Scene& scene, Surface& surface, double scale);
    // A hash of everything Render would draw (draw order, transforms, alphas, clips and the
    // drawing settings of every shadow, image, field and label): equal fingerprints draw the
    // same picture, so a window redraws only when the fingerprint changes. Far cheaper than
    // drawing (no text is laid out).
    static std::uint64_t Fingerprint(const ui::Scene& scene);
    // One frame at the given scale, as PNG bytes (a screenshot).
    std::vector<std::uint8_t> Screenshot(const ui::Scene& scene, double scale = 1.0);

    TextureCache& textures() { return textures_; }
    // Objects drawn and skipped (outside the screen or fully transparent) in the last frame.
    int drawnLastFrame() const { return drawn_; }
    int culledLastFrame() const { return culled_; }

private:
    TextureCache textures_;
    ShapeCache shapes_;
    std::uint64_t frames_ = 0;
    int drawn_ = 0;
    int culled_ = 0;
};

}  // namespace render
