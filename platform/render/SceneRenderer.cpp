/*
 * Walks a scene's draw list and paints its items with cairo, or hashes that same list so a caller
 * can tell when to repaint. For each item the render loop settles the clip, sets the object's
 * matrix, then calls helpers that draw shadow, image, editing marks and label through the shape,
 * texture and text caches. The helpers share the cairo context and draw under whatever matrix was
 * set last, so the matrix has to be in place before they run. Text measuring and caret hooks build
 * their style with the same function as drawing, which keeps layout and picture in step.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scene.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UIObject.h"

namespace render {
namespace {

constexpr double kLayoutWidth = ui::Scene::kReferenceWidth;
constexpr double kLayoutHeight = ui::Scene::kReferenceHeight;

Colour ToColour(const ui::Color& c, double alpha = 1.0) { return {c.r, c.g, c.b, c.a * alpha}; }

// Cairo's matrix for drawing in an object's local space with y pointing down, so text stands
// upright: local y-down -> local y-up -> world (y up) -> screen (y down) -> pixels.
bool SetObjectMatrix(cairo_t* cr, const ui::UIObject& object, double scale) {
    // The two flips of y cancel on the diagonal, so only b and c change sign. With an unrotated
    // object at (100, 1000), scale 0.5 and a layout 1136 high, the origin lands at pixel (50, 0.5
    // * 136 = 68).
    const ui::Affine m = object.LocalToWorldMatrix();
    // A degenerate or broken matrix would put the cairo context into a lasting error state.
    for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) {
        if (!std::isfinite(v)) return false;
    }
    // An object scaled to zero on one axis has determinant 0 and cannot be inverted. Returning
    // before cairo_set_matrix leaves the previous matrix in place, so a caller must not draw the
    // object after false.
    if (std::fabs(m.Determinant()) < 1e-9f) return false;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, scale * m.a, -scale * m.b, -scale * m.c, scale * m.d, scale * m.tx,
                      scale * (kLayoutHeight - m.ty));
    cairo_set_matrix(cr, &matrix);
    return true;
}

// The top edge in y-up space becomes the smallest y in y-down space. A rect with y from 10 to 30
// gives y = -30 and height 20, covering -30 to -10. The result only makes sense under
// SetObjectMatrix of the same object.
Box LocalBox(const ui::UIObject& object) {
    const ui::Rect r = object.LocalRect();
    return {r.min.x, -r.max.y, r.Width(), r.Height()};
}

double CornerRadius(const ui::UIObject& object) {
    const ui::Image* image = object.GetComponent<ui::Image>();
    return image ? image->cornerRadius : 0.0;
}

// The ancestors that clip their children, outermost first.
void ClipChain(const ui::UIObject& object, std::vector<const ui::UIObject*>& out) {
    // The walk starts at the parent, so an object's own clipChildren does not clip the object
    // itself. The caller's vector is emptied and refilled, which lets one buffer serve the whole
    // frame.
    out.clear();
    for (const ui::UIObject* p = object.parent(); p; p = p->parent()) {
        if (p->clipChildren) out.push_back(p);
    }
    std::reverse(out.begin(), out.end());
}

// The margin is in layout units, not pixels. It keeps an object lying just past an edge, whose
// shadow may still reach into view.
bool OffScreen(const ui::UIObject& object, double margin) {
    const ui::Rect r = object.WorldRect();
    return r.max.x < -margin || r.min.x > kLayoutWidth + margin || r.max.y < -margin ||
           r.min.y > kLayoutHeight + margin;
}

// The fraction grows upward: 1 gives Top, 0.5 Middle and 0 Bottom.
TextVAlign VerticalOf(ui::TextAnchor anchor) {
    const float y = ui::AnchorFractionY(anchor);
    if (y > 0.75f) return TextVAlign::Top;
    if (y < 0.25f) return TextVAlign::Bottom;
    return TextVAlign::Middle;
}

TextAlign HorizontalOf(ui::TextAnchor anchor) {
    const float x = ui::AnchorFractionX(anchor);
    if (x > 0.75f) return TextAlign::Right;
    if (x > 0.25f) return TextAlign::Center;
    return TextAlign::Left;
}

// A picture fitted inside the box, keeping its aspect.
Box Fit(const Box& box, cairo_surface_t* surface) {
    const double w = cairo_image_surface_get_width(surface);
    const double h = cairo_image_surface_get_height(surface);
    // An empty picture would divide by zero below. Otherwise the smaller ratio wins and the rest
    // is split evenly: a 200 x 100 picture in a 100 x 100 box gets s = 0.5, becomes 100 x 50 and
    // moves down by 25.
    if (w <= 0 || h <= 0) return box;
    const double s = std::min(box.width / w, box.height / h);
    return {box.x + (box.width - w * s) / 2, box.y + (box.height - h * s) / 2, w * s, h * s};
}

}  // namespace

SceneRenderer::SceneRenderer() { InstallTextHooks(); }
SceneRenderer::~SceneRenderer() = default;

// Shared by measuring, caret placement and drawing, so a new label setting that affects text
// belongs here. The minimum font size is left out; FittedStyle applies it at drawing time.
TextStyle SceneRenderer::StyleOf(const ui::Label& label) {
    TextStyle style;
    style.family = label.font.empty() ? "DejaVu Sans" : label.font;
    style.size = label.fontSize;
    style.bold = label.bold;
    style.rich = label.richText;
    style.wrap = label.wrap;
    style.align = HorizontalOf(label.alignment);
    style.lineSpacing = label.lineSpacing;
    return style;
}

void SceneRenderer::InstallTextHooks() {
    // The hooks capture nothing and use only the shared text renderer, so they do not depend on
    // the lifetime of the SceneRenderer that installed them.
    ui::Label::SetMeasurer([](const ui::Label& label, float maxWidth) {
        const TextSize size = TextRenderer::Shared().Measure(label.text, StyleOf(label), maxWidth);
        // Rounded up so that a box sized from this result is not a fraction narrower than its
        // text, which could wrap the last word: 152.3 becomes 153.
        return ui::Vec2{static_cast<float>(std::ceil(size.width)), static_cast<float>(std::ceil(size.height))};
    });
    ui::InputField::SetCaretLocator([](const ui::Label& label, std::string_view display, float x) {
        return TextRenderer::Shared().IndexAtX(display, StyleOf(label), x);
    });
    ui::InputField::SetCaretMeasurer([](const ui::Label& label, std::string_view display, std::size_t offset) {
        return static_cast<float>(TextRenderer::Shared().CaretX(display, StyleOf(label), offset));
    });
}

namespace {

struct FrameContext {
    cairo_t* cr;
    double scale;
    TextureCache& textures;
    ShapeCache& shapes;
};

// The box in device pixels when the current matrix only scales and moves (no turn, no
// mirror); false otherwise.
bool DeviceBox(cairo_t* cr, const Box& box, Box& device, double& scale) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (std::fabs(m.xy) > 1e-6 || std::fabs(m.yx) > 1e-6 || m.xx <= 0 || m.yy <= 0) return false;
    if (std::fabs(m.xx - m.yy) > 1e-3 * m.xx) return false;  // corners would not stay round
    device = {m.x0 + m.xx * box.x, m.y0 + m.yy * box.y, m.xx * box.width, m.yy * box.height};
    scale = m.xx;
    return true;
}

struct PixelBox {
    int x, y, width, height;
};

// Rounds the edges rather than the size, so boxes that share an edge also share a pixel boundary.
// A box at 0.4 with width 10.3 spans 0 to 11, and a neighbour starting at 10.7 starts at 11. A
// very thin box can come out with width or height 0.
PixelBox Snap(const Box& device) {
    const int x0 = static_cast<int>(std::lround(device.x));
    const int y0 = static_cast<int>(std::lround(device.y));
    const int x1 = static_cast<int>(std::lround(device.x + device.width));
    const int y1 = static_cast<int>(std::lround(device.y + device.height));
    return {x0, y0, x1 - x0, y1 - y0};
}

void MaskAt(cairo_t* cr, cairo_surface_t* mask, double x, double y, Colour colour) {
    cairo_save(cr);
    // The mask is already in device pixels, so the object's matrix must not scale it again. The
    // clip is unaffected, since cairo keeps it in device space, and the restore brings the
    // object's matrix back.
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    cairo_mask_surface(cr, mask, x, y);
    cairo_restore(cr);
}

// A rounded rect through a cached mask where the transform allows, else as a path.
void FillShape(FrameContext& f, const Box& box, double radius, Colour colour) {
    if (colour.a <= 0) return;
    Box device;
    double scale = 1;
    if (radius > 0 && DeviceBox(f.cr, box, device, scale)) {
        const PixelBox px = Snap(device);
        // A box that snaps to nothing is skipped here; only a missing mask or an unsuitable
        // transform goes on to the path.
        if (px.width <= 0 || px.height <= 0) return;
        if (cairo_surface_t* mask = f.shapes.RoundedRect(px.width, px.height, radius * scale)) {
            MaskAt(f.cr, mask, px.x, px.y, colour);
            return;
        }
    }
    Painter(f.cr).FillRoundedRect(box, radius, colour);
}

void DrawShadow(FrameContext& f, const ui::UIObject& object, const Box& box, double alpha) {
    const ui::Shadow* shadow = object.GetComponent<ui::Shadow>();
    if (!shadow || !shadow->enabled()) return;
    const Colour colour = ToColour(shadow->color, alpha);
    if (colour.a <= 0) return;
    Box device;
    double scale = 1;
    if (DeviceBox(f.cr, box, device, scale)) {
        const PixelBox px = Snap(device);
        // Negative softness counts as 0. The spread is in whole pixels because the mask is grown
        // by that many on each side.
        const int spread = static_cast<int>(std::lround(std::max(0.0f, shadow->softness) * scale));
        if (px.width > 0 && px.height > 0) {
            if (cairo_surface_t* mask = f.shapes.Shadow(px.width, px.height, CornerRadius(object) * scale, spread)) {
                // The rect sits at (spread, spread) inside the mask, hence the subtraction, and
                // the y offset is negated because it points up. For a rect at (100, 200), scale 2,
                // softness 8 and offset (0, -4), the mask goes to (84, 192), putting the shadow's
                // rect at (100, 208), below the object.
                MaskAt(f.cr, mask, px.x - spread + std::lround(shadow->offset.x * scale),
                       px.y - spread - std::lround(shadow->offset.y * scale), colour);
                return;
            }
        }
    }
    Painter(f.cr).Shadow(box, CornerRadius(object), shadow->offset.x, -shadow->offset.y, shadow->softness, colour);
}

void DrawImage(FrameContext& f, const ui::UIObject& object, const Box& box, double alpha) {
    const ui::Image* image = object.GetComponent<ui::Image>();
    if (!image || !image->enabled()) return;
    Painter painter(f.cr);
    cairo_surface_t* picture = nullptr;
    // A texture takes precedence over a named picture. The surface a texture yields is valid only
    // until the next cache call, so it is drawn before anything else is looked up. A null surface
    // ends in a plain fill with the image's colour.
    if (image->texture) {
        picture = f.textures.SurfaceFor(image->texture);
    } else if (!image->sprite.empty()) {
        picture = f.textures.PictureSurface(image->sprite);
    }
    if (picture) {
        const Box where = image->preserveAspect ? Fit(box, picture) : box;
        // The image's alpha goes into the opacity argument, so the tint carries alpha 1; passing
        // it in both would apply it twice.
        painter.DrawSurface(picture, where, alpha * image->color.a, image->cornerRadius,
                            {image->color.r, image->color.g, image->color.b, 1});
    } else {
        FillShape(f, box, image->cornerRadius, ToColour(image->color, alpha));
    }
    const ui::Button* button = object.GetComponent<ui::Button>();
    // The pressed look is a dark layer over the finished image, faded with the group: at alpha 0.5
    // its opacity is 0.09.
    if (button && button->pressed) FillShape(f, box, image->cornerRadius, Colour{0, 0, 0, 0.18 * alpha});
}

// The label's style, its size shrunk toward minFontSize while the text overflows the box.
TextStyle FittedStyle(const ui::Label& label, const Box& box) {
    TextStyle style = SceneRenderer::StyleOf(label);
    const double smallest = label.minFontSize;
    if (smallest <= 0 || smallest >= style.size) return style;
    for (;;) {
        // Without wrapping, the text is measured at its natural width, so a long line counts as
        // overflow and shrinks too.
        const TextSize size = TextRenderer::Shared().Measure(label.text, style, style.wrap ? box.width : 0);
        const bool fits = size.height <= box.height + 0.5 && size.width <= box.width + 0.5;
        // Stops before a step would pass the minimum: from 24 with a minimum of 20.5 it tries 24,
        // 23, 22 and 21, then returns 21 even if that still overflows.
        if (fits || style.size - 1 < smallest) return style;
        style.size -= 1;
    }
}

void DrawLabel(const ui::Label& label, cairo_t* cr, const Box& box, double alpha) {
    if (label.text.empty()) return;
    TextRenderer::Shared().Draw(cr, label.text, FittedStyle(label, box), box.x, box.y, box.width,
                                box.height, VerticalOf(label.alignment), {label.color.r, label.color.g,
                                                                          label.color.b, label.color.a * alpha});
}

// Selection and caret of a focused field, in the space of its text label.
void DrawEditing(FrameContext& f, const ui::InputField& field, double alpha) {
    if (!field.isFocused()) return;
    const ui::Label* label = field.textComponent.Get();
    if (!label || !label->object()) return;
    const ui::UIObject& textObject = *label->object();
    // The text label may sit on another object than the field, so the context switches to that
    // object's space and stays there on return; the caller has to set its own matrix again.
    if (!SetObjectMatrix(f.cr, textObject, f.scale)) return;
    const Box box = LocalBox(textObject);
    const TextStyle style = SceneRenderer::StyleOf(*label);
    TextRenderer& text = TextRenderer::Shared();
    const std::string display = field.DisplayText();
    // Measured on fixed sample text, so an empty field still gets a caret of full line height.
    const double lineHeight = text.Measure("Ag", style).height;
    double top = box.y;
    const TextVAlign valign = VerticalOf(label->alignment);
    if (valign == TextVAlign::Middle) top = box.y + (box.height - lineHeight) / 2;
    if (valign == TextVAlign::Bottom) top = box.y + box.height - lineHeight;
    double shift = 0;
    TextStyle plain = style;
    // Measures the displayed string literally and on one line, so a typed '<' counts as a
    // character and the width is the one needed for alignment. In a box 300 wide, text 100 wide is
    // shifted by 100 when centred and by 200 when right-aligned.
    plain.rich = false;
    plain.wrap = false;
    plain.align = TextAlign::Left;
    const double width = display.empty() ? 0 : text.Measure(display, plain).width;
    if (style.align == TextAlign::Center) shift = (box.width - width) / 2;
    if (style.align == TextAlign::Right) shift = box.width - width;
    Painter painter(f.cr);
    if (field.HasSelection()) {
        // Positions in the field's text are converted first, because CaretX takes byte offsets
        // into the displayed string, which can differ from the text itself.
        const double x0 = text.CaretX(display, style, field.ToDisplayOffset(field.selectionBegin()));
        const double x1 = text.CaretX(display, style, field.ToDisplayOffset(field.selectionEnd()));
        painter.FillRect({box.x + shift + x0, top, x1 - x0, lineHeight}, ToColour(field.selectionColor, alpha));
    }
    if (field.CaretVisible()) {
        const double x = text.CaretX(display, style, field.ToDisplayOffset(field.caretPosition()));
        painter.FillRect({box.x + shift + x - field.caretWidth / 2, top, field.caretWidth, lineHeight},
                         ToColour(field.caretColor, alpha));
    }
}

}  // namespace

void SceneRenderer::Render(const ui::Scene& scene, Surface& surface, double scale) {
    scale = std::clamp(scale, 0.05, 8.0);
    surface.Resize(static_cast<int>(std::lround(kLayoutWidth * scale)),
                   static_cast<int>(std::lround(kLayoutHeight * scale)));
    // Runs before the clear, since a context in an error state would ignore it. The context
    // pointer is fetched only after the resize and this call, as either may replace it.
    surface.RepairContext();
    surface.Clear(background);
    cairo_t* cr = surface.context();
    FrameContext frame{cr, scale, textures_, shapes_};
    drawn_ = culled_ = 0;

    std::vector<const ui::UIObject*> chain;
    std::vector<const ui::UIObject*> applied;
    bool clipVisible = true;
    cairo_save(cr);
    for (const ui::DrawItem& item : scene.DrawList()) {
        const ui::UIObject& object = *item.object;
        ClipChain(object, chain);
        // Cairo clips can only shrink, so changing to another chain means restoring the unclipped
        // state and saving it again for the next change. Neighbouring items under the same
        // clipping ancestors reuse the clip already set.
        if (chain != applied) {
            cairo_restore(cr);
            cairo_save(cr);
            clipVisible = true;
            for (const ui::UIObject* clip : chain) {
                if (!SetObjectMatrix(cr, *clip, scale)) {
                    // A clipping ancestor without a usable matrix shows nothing, so items under
                    // this chain are culled until the chain changes.
                    clipVisible = false;
                    break;
                }
                Painter(cr).RoundedRectPath(LocalBox(*clip), CornerRadius(*clip));
                cairo_clip(cr);
            }
            applied = chain;
        }
        if (!clipVisible || item.alpha <= 0.002f || OffScreen(object, 16)) {
            ++culled_;
            continue;
        }
        if (!SetObjectMatrix(cr, object, scale)) {
            ++culled_;
            continue;
        }
        const Box box = LocalBox(object);
        DrawShadow(frame, object, box, item.alpha);
        DrawImage(frame, object, box, item.alpha);
        if (const ui::InputField* field = object.GetComponent<ui::InputField>()) {
            DrawEditing(frame, *field, item.alpha);
            // Puts back this object's matrix after DrawEditing, because the box passed to
            // DrawLabel is in this object's space. The label comes last, so its glyphs lie over
            // the selection.
            SetObjectMatrix(cr, object, scale);
        }
        if (const ui::Label* label = object.GetComponent<ui::Label>(); label && label->enabled()) {
            DrawLabel(*label, cr, box, item.alpha);
        }
        ++drawn_;
    }
    cairo_restore(cr);
    // Cairo may hold back drawing; the flush completes it before the pixels are read directly.
    cairo_surface_flush(surface.surface());
    TextRenderer::Shared().EndFrame();
    // The counter is raised first, so pruning happens on frames 120, 240 and so on, not on the
    // first.
    if (++frames_ % 120 == 0) textures_.Prune();
}

namespace {

// FNV-1a over the bytes of plain values and texts.
struct Hasher {
    std::uint64_t h = 1469598103934665603ULL;
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    }
    template <typename T>
    void Add(const T& value) {
        // Hashes raw bytes, so it suits only types without padding; a pointer counts by its
        // address, not by what it points to.
        Bytes(&value, sizeof value);
    }
    void Add(const std::string& text) {
        // The length goes first so that neighbouring texts cannot run together: "ab" then "c"
        // hashes differently from "a" then "bc".
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    void Add(const ui::Color& c) { Add(std::array<float, 4>{c.r, c.g, c.b, c.a}); }
};

}  // namespace

std::uint64_t SceneRenderer::Fingerprint(const ui::Scene& scene) {
    Hasher hash;
    for (const ui::DrawItem& item : scene.DrawList()) {
        const ui::UIObject& object = *item.object;
        // Addresses enter the hash, so values are comparable only within one run of the process.
        hash.Add(item.object);
        hash.Add(item.alpha);
        const ui::Affine m = object.LocalToWorldMatrix();
        hash.Add(std::array<float, 6>{m.a, m.b, m.c, m.d, m.tx, m.ty});
        const ui::Rect r = object.LocalRect();
        hash.Add(std::array<float, 4>{r.min.x, r.min.y, r.max.x, r.max.y});
        hash.Add(object.clipChildren);
        if (const ui::Shadow* shadow = object.GetComponent<ui::Shadow>(); shadow && shadow->enabled()) {
            hash.Add(shadow->color);
            hash.Add(std::array<float, 3>{shadow->offset.x, shadow->offset.y, shadow->softness});
        }
        if (const ui::Image* image = object.GetComponent<ui::Image>(); image && image->enabled()) {
            hash.Add(image->color);
            hash.Add(image->cornerRadius);
            hash.Add(image->preserveAspect);
            hash.Add(image->sprite);
            hash.Add(image->texture.get());
            // The address alone would miss pixels changed in place, so the contents are hashed as
            // well.
            if (image->texture) hash.Add(TextureCache::Fingerprint(*image->texture));
        }
        if (const ui::Button* button = object.GetComponent<ui::Button>()) hash.Add(button->pressed);
        if (const ui::InputField* field = object.GetComponent<ui::InputField>(); field && field->isFocused()) {
            hash.Add(std::array<std::size_t, 3>{field->caretPosition(), field->selectionBegin(), field->selectionEnd()});
            // A blinking caret changes the hash each time it appears or disappears, which triggers
            // the redraw.
            hash.Add(field->CaretVisible());
            hash.Add(field->DisplayText());
        }
        if (const ui::Label* label = object.GetComponent<ui::Label>(); label && label->enabled()) {
            hash.Add(label->text);
            hash.Add(label->font);
            hash.Add(label->color);
            hash.Add(std::array<float, 3>{label->fontSize, label->lineSpacing, label->minFontSize});
            hash.Add(label->alignment);
            hash.Add(std::array<bool, 3>{label->wrap, label->richText, label->bold});
        }
    }
    return hash.h;
}

std::vector<std::uint8_t> SceneRenderer::Screenshot(const ui::Scene& scene, double scale) {
    // The size is a placeholder, as Render resizes the surface. The call uses this renderer's
    // caches and counts as a frame, so the drawn and culled counts afterwards describe the
    // screenshot.
    Surface surface(1, 1);
    Render(scene, surface, scale);
    return surface.EncodePng();
}

}  // namespace render
