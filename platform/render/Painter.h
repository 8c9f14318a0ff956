#pragma once
// Drawing primitives over a cairo context, in the context's user space (layout units once
// the scene renderer has applied its scale).


typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace render {

// Straight alpha, channels 0..1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
    Colour WithAlpha(double alpha) const { return {r, g, b, a * alpha}; }
    static Colour FromHex(unsigned rgb, double alpha = 1.0) {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
    }
};

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

class Painter {
public:
    explicit Painter(cairo_t* cr) : cr_(cr) {}
    cairo_t* context() const { return cr_; }

    // A rectangle path with corners of `radius` (clamped to half the shorter side).
    void RoundedRectPath(const Box& box, double radius);

    void FillRect(const Box& box, Colour colour);
    void FillRoundedRect(const Box& box, double radius, Colour colour);
    void StrokeRoundedRect(const Box& box, double radius, double lineWidth, Colour colour);
    // A soft drop shadow under a rounded box: layered, fading outlines (cheap, no blur pass).
    void Shadow(const Box& box, double radius, double offsetX, double offsetY, double spread, Colour colour);
    // A cairo surface stretched over the box, optionally with rounded corners, its colours
    // multiplied by `tint` (white leaves them as they are).
    void DrawSurface(cairo_surface_t* surface, const Box& box, double alpha, double radius = 0,
                     Colour tint = {1, 1, 1, 1});

    // Clips everything until PopClip to the (rounded) box.
    void PushClip(const Box& box, double radius = 0);
    void PopClip();

    // Drawing between BeginGroup and EndGroup is composited at once with the given opacity,
    // so overlapping children of a faded group do not show through each other.
    void BeginGroup();
    void EndGroup(double alpha);

private:
    cairo_t* cr_;
};

}  // namespace render
