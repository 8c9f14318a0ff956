/*
 * Draws filled, stroked, shadowed and picture-filled boxes by building paths and sources on one
 * borrowed cairo context. RoundedRectPath supplies the outline that the rounded fills, the
 * strokes, the picture clip and PushClip share. PushClip and BeginGroup leave state on cairo's
 * stack, so each needs its PopClip or EndGroup, closed in reverse order of opening.
 */
#include "platform/render/Painter.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace render {

void Painter::RoundedRectPath(const Box& box, double radius) {
    double r = std::clamp(radius, 0.0, std::min(box.width, box.height) / 2);
    if (r <= 0.01) {
        cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
        return;
    }
    const double x = box.x, y = box.y, w = box.width, h = box.height;
    // Starts with no current point; otherwise cairo_arc would first draw a line to the arc from
    // wherever the path last stood. The arcs run clockwise from the top right, and cairo joins
    // each to the next with a straight side.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Painter::FillRect(const Box& box, Colour colour) {
    if (colour.a <= 0 || box.width <= 0 || box.height <= 0) return;
    cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a);
    cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
    cairo_fill(cr_);
}

void Painter::FillRoundedRect(const Box& box, double radius, Colour colour) {
    if (colour.a <= 0 || box.width <= 0 || box.height <= 0) return;
    cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a);
    RoundedRectPath(box, radius);
    cairo_fill(cr_);
}

void Painter::StrokeRoundedRect(const Box& box, double radius, double lineWidth, Colour colour) {
    if (colour.a <= 0 || lineWidth <= 0) return;
    cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, colour.a);
    cairo_set_line_width(cr_, lineWidth);
    // Cairo centres a stroke on its path, so the path moves in by half the line to keep the outer
    // edge on the box. A 100 wide box with a line of 4 and radius 10 gets a 96 wide path with
    // radius 8.
    Box inset{box.x + lineWidth / 2, box.y + lineWidth / 2, box.width - lineWidth, box.height - lineWidth};
    RoundedRectPath(inset, std::max(0.0, radius - lineWidth / 2));
    cairo_stroke(cr_);
}

void Painter::Shadow(const Box& box, double radius, double offsetX, double offsetY, double spread,
                     Colour colour) {
    if (colour.a <= 0) return;
    constexpr int kLayers = 4;
    // Outermost layer first: a spread of 8 grows the box by 8, 6, 4 and 2. Each layer has a fifth
    // of the colour's alpha, and their overlap builds up towards the box.
    for (int i = kLayers; i >= 1; --i) {
        double grow = spread * i / kLayers;
        Box layer{box.x - grow + offsetX, box.y - grow + offsetY, box.width + 2 * grow, box.height + 2 * grow};
        FillRoundedRect(layer, radius + grow, colour.WithAlpha(1.0 / (kLayers + 1)));
    }
}

void Painter::DrawSurface(cairo_surface_t* surface, const Box& box, double alpha, double radius, Colour tint) {
    if (!surface || alpha <= 0 || box.width <= 0 || box.height <= 0) return;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0) return;
    cairo_save(cr_);
    RoundedRectPath(box, radius);
    cairo_clip(cr_);
    cairo_translate(cr_, box.x, box.y);
    cairo_scale(cr_, box.width / width, box.height / height);
    const bool tinted = tint.r < 0.999 || tint.g < 0.999 || tint.b < 0.999;
    // A separate group keeps the multiply from tinting what is already drawn beneath the picture.
    // Alpha waits until the tinted result is painted back, so it is applied once.
    if (tinted) cairo_push_group(cr_);
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    if (!tinted) {
        cairo_paint_with_alpha(cr_, alpha);
        cairo_restore(cr_);
        return;
    }
    cairo_paint(cr_);
    // Multiply by the tint where the picture is, leaving its transparent parts transparent.
    cairo_set_operator(cr_, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr_, tint.r, tint.g, tint.b);
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_filter(mask, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(mask, CAIRO_EXTEND_PAD);  // as the picture: no faded border
    cairo_mask(cr_, mask);
    cairo_pattern_destroy(mask);
    cairo_pop_group_to_source(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Painter::PushClip(const Box& box, double radius) {
    cairo_save(cr_);
    RoundedRectPath(box, radius);
    cairo_clip(cr_);
}

void Painter::PopClip() { cairo_restore(cr_); }

void Painter::BeginGroup() { cairo_push_group(cr_); }

// Popping restores the state BeginGroup saved, so matrix or clip changes made inside the group end
// here.
void Painter::EndGroup(double alpha) {
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
}

}  // namespace render
