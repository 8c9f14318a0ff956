/*
 * Measures, draws and hit-tests text through cached pango layouts. Each operation turns its text,
 * style and width into a string key and asks Impl::Get for the layout, which is created and
 * measured on a miss and stamped with the current frame number. Those stamps drive both ways of
 * shrinking the cache: eviction of the oldest entries when it is full, and the periodic sweep in
 * EndFrame, which must be called once per frame for ages to advance. The cache holds the reference
 * to each layout.
 */
#include "platform/render/TextRenderer.h"

#include <cmath>
#include <cstdlib>
#include <pango/pangocairo.h>
#include <unordered_map>
#include <vector>
#include <algorithm>

#include "platform/render/PangoMarkup.h"

namespace render {
namespace {

constexpr std::size_t kCacheLimit = 2048;
constexpr std::uint64_t kMaxIdleFrames = 600;

struct CachedLayout {
    PangoLayout* layout = nullptr;
    TextSize size;
    std::uint64_t lastUsed = 0;
};

// Everything that affects the layout must be in the key, or two styles would share one layout.
// Numbers are rounded to hundredths. Default style at width 300 gives "DejaVu Sans", a separator,
// "2400--RW0100/30000", a separator and the text. The text comes last, so whatever it contains
// cannot be mistaken for a style field.
std::string MakeKey(std::string_view text, const TextStyle& style, double width) {
    std::string key;
    key.reserve(text.size() + style.family.size() + 32);
    key += style.family;
    key += '\x1f';
    key += std::to_string(std::lround(style.size * 100));
    key += style.bold ? 'B' : '-';
    key += style.italic ? 'I' : '-';
    key += style.rich ? 'R' : '-';
    key += style.wrap ? 'W' : '-';
    key += static_cast<char>('0' + static_cast<int>(style.align));
    key += std::to_string(std::lround(style.lineSpacing * 100));
    key += '/';
    key += std::to_string(std::lround(width * 100));
    key += '\x1f';
    key += text;
    return key;
}

PangoAlignment ToPango(TextAlign align) {
    switch (align) {
        case TextAlign::Center: return PANGO_ALIGN_CENTER;
        case TextAlign::Right: return PANGO_ALIGN_RIGHT;
        case TextAlign::Left: break;
    }
    return PANGO_ALIGN_LEFT;
}

}  // namespace

struct TextRenderer::Impl {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::unordered_map<std::string, CachedLayout> cache;
    std::uint64_t frame = 1;
    std::uint64_t created = 0;

    Impl() {
        fontMap = pango_cairo_font_map_new();
        context = pango_font_map_create_context(fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        // Hinting would fit glyphs and advances to the pixel grid of one scale. With it off, and
        // glyph positions left unrounded below, line widths and breaks stay the same when the
        // frame is scaled.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(context, 96.0);
        pango_context_set_round_glyph_positions(context, FALSE);
    }

    ~Impl() {
        for (auto& [key, entry] : cache) g_object_unref(entry.layout);
        g_object_unref(context);
        g_object_unref(fontMap);
    }

    // Layout for the text with the given wrap width (<= 0: no wrapping).
    CachedLayout& Get(std::string_view text, const TextStyle& style, double width) {
        bool wraps = style.wrap && width > 0;
        // Unwrapped text is laid out the same at any box width, so all widths share the key for 0.
        double keyWidth = wraps ? width : 0;
        std::string key = MakeKey(text, style, keyWidth);
        auto it = cache.find(key);
        if (it != cache.end()) {
            it->second.lastUsed = frame;
            return it->second;
        }
        // Evicting before the insertion means the new entry cannot be among those removed.
        if (cache.size() >= kCacheLimit) EvictOldest();
        CachedLayout entry;
        entry.layout = Create(text, style, width, wraps);
        entry.lastUsed = frame;
        PangoRectangle logical;
        // The logical rectangle covers advances and line height rather than inked pixels, so "a"
        // and "g" measure equally high in the same font. Pango units are 1/1024: 24576 becomes 24.
        pango_layout_get_extents(entry.layout, nullptr, &logical);
        entry.size.width = static_cast<double>(logical.width) / PANGO_SCALE;
        entry.size.height = static_cast<double>(logical.height) / PANGO_SCALE;
        ++created;
        return cache.emplace(std::move(key), entry).first->second;
    }

    PangoLayout* Create(std::string_view text, const TextStyle& style, double width, bool wraps) {
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, style.family.c_str());
        // An absolute size is in layout units, not points, so the context's resolution does not
        // scale it. The floor of 1 covers zero and negative sizes.
        pango_font_description_set_absolute_size(font, std::max(1.0, style.size) * PANGO_SCALE);
        pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(font, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        // Pango shows nothing for invalid UTF-8; show the valid parts instead.
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        if (style.rich) {
            std::string markup = PangoMarkup::FromRichText(valid);
            pango_layout_set_markup(layout, markup.c_str(), static_cast<int>(markup.size()));
        } else {
            pango_layout_set_text(layout, valid, -1);
        }
        // Pango keeps its own copy of the text, so the buffer can go now.
        g_free(valid);
        // A factor of about 1, or one that is not positive, leaves pango's own line spacing in
        // place.
        if (style.lineSpacing > 0 && std::fabs(style.lineSpacing - 1.0) > 1e-3) {
            pango_layout_set_line_spacing(layout, static_cast<float>(style.lineSpacing));
        }
        // Width and alignment are set only for wrapped text; Draw aligns the unwrapped kind
        // itself. WORD_CHAR breaks inside a word only when the word does not fit on a line.
        if (wraps) {
            pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_alignment(layout, ToPango(style.align));
        }
        return layout;
    }

    // Removes the least recently used quarter plus one, 513 of 2048 entries, so a full cache does
    // not have to sort again on every miss. The extra one guarantees progress with fewer than four
    // entries.
    void EvictOldest() {
        std::vector<std::pair<std::uint64_t, const std::string*>> ages;
        ages.reserve(cache.size());
        for (auto& [key, entry] : cache) ages.emplace_back(entry.lastUsed, &key);
        std::sort(ages.begin(), ages.end());
        // Keys are copied because `ages` points at strings inside the map, which Drop frees.
        std::vector<std::string> doomed;
        for (std::size_t i = 0; i < ages.size() / 4 + 1 && i < ages.size(); ++i) doomed.push_back(*ages[i].second);
        for (const std::string& key : doomed) Drop(key);
    }

    void Drop(const std::string& key) {
        auto it = cache.find(key);
        if (it == cache.end()) return;
        // The entry holds a bare pointer, so erasing it without this unref would leak the layout.
        g_object_unref(it->second.layout);
        cache.erase(it);
    }
};

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {}
TextRenderer::~TextRenderer() = default;

namespace {

TextRenderer* g_shared = nullptr;

// At exit the shared layouts and fonts go. The font libraries' own process-wide caches stay
// until the process ends: resetting them asserts whenever any other cairo object is still
// alive, so the leak checker is told about them instead (scripts/lsan.supp).
void ReleaseShared() {
    delete g_shared;
    g_shared = nullptr;
}

}  // namespace

// Created on first use, with the exit handler registered at the same moment. The reference must
// not be used once exit handlers have run.
TextRenderer& TextRenderer::Shared() {
    if (!g_shared) {
        g_shared = new TextRenderer();
        std::atexit(ReleaseShared);
    }
    return *g_shared;
}

TextSize TextRenderer::Measure(std::string_view text, const TextStyle& style, double maxWidth) {
    if (text.empty()) {
        // An empty label still has a line height, so fitted boxes do not collapse.
        TextSize line = impl_->Get(" ", style, 0).size;
        return {0, line.height};
    }
    return impl_->Get(text, style, maxWidth).size;
}

void TextRenderer::Draw(cairo_t* cr, std::string_view text, const TextStyle& style, double x,
                        double y, double width, double height, TextVAlign valign, TextColour colour) {
    // Returning before the lookup means invisible text neither creates a layout nor keeps one from
    // ageing.
    if (text.empty() || colour.a <= 0) return;
    CachedLayout& entry = impl_->Get(text, style, width);
    // Pango reports -1 when no width was set. A positive width means it already placed each line
    // within the box, and shifting again would align the text twice.
    bool aligned = pango_layout_get_width(entry.layout) > 0;
    double dx = 0;
    if (!aligned) {
        // For text 120 wide in a box of 200, centring shifts by 40 and right alignment by 80. Text
        // wider than the box gets a negative shift and overhangs: on both sides when centred, on
        // the left when right-aligned.
        if (style.align == TextAlign::Center) dx = (width - entry.size.width) / 2;
        if (style.align == TextAlign::Right) dx = width - entry.size.width;
    }
    double dy = 0;
    if (valign == TextVAlign::Middle) dy = (height - entry.size.height) / 2;
    if (valign == TextVAlign::Bottom) dy = height - entry.size.height;
    cairo_save(cr);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    cairo_move_to(cr, x + dx, y + dy);
    pango_cairo_show_layout(cr, entry.layout);
    cairo_restore(cr);
}

// Markup is turned off so that byte offsets count the characters of the text itself; tags would
// otherwise vanish from the layout and shift every index. An index past the end is clamped and
// gives the x after the last character.
double TextRenderer::CaretX(std::string_view text, const TextStyle& style, std::size_t index) {
    TextStyle plain = style;
    plain.rich = false;
    plain.wrap = false;
    plain.align = TextAlign::Left;
    if (text.empty()) return 0;
    index = std::min(index, text.size());
    CachedLayout& entry = impl_->Get(text, plain, 0);
    PangoRectangle pos;
    pango_layout_index_to_pos(entry.layout, static_cast<int>(index), &pos);
    return static_cast<double>(pos.x) / PANGO_SCALE;
}

std::size_t TextRenderer::IndexAtX(std::string_view text, const TextStyle& style, double x) {
    if (text.empty()) return 0;
    TextStyle plain = style;
    plain.rich = false;
    plain.wrap = false;
    plain.align = TextAlign::Left;
    CachedLayout& entry = impl_->Get(text, plain, 0);
    int index = 0, trailing = 0;
    // Height 0 selects the first line. `index` is the byte where the hit character starts, and
    // `trailing` is above 0 when x is nearer its far edge, so the caret belongs after it.
    pango_layout_xy_to_index(entry.layout, static_cast<int>(x * PANGO_SCALE), 0, &index, &trailing);
    std::size_t at = static_cast<std::size_t>(std::max(0, index));
    // trailing counts characters past the grapheme start; step over whole UTF-8 sequences.
    for (int t = 0; t < trailing && at < text.size(); ++t) {
        // Skip the lead byte, then the continuation bytes, whose top bits are 10. For a two-byte
        // "é", index 0 with trailing 1 ends at byte 2, never in the middle of the character.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return std::min(at, text.size());
}

void TextRenderer::EndFrame() {
    ++impl_->frame;
    // The sweep visits the whole cache, so it runs on every 120th frame only. An entry therefore
    // goes after 601 to 720 idle frames, depending on where its last use fell.
    if (impl_->frame % 120 != 0) return;
    // Collected first, because erasing during the loop would invalidate its iterator.
    std::vector<std::string> idle;
    for (auto& [key, entry] : impl_->cache) {
        if (impl_->frame - entry.lastUsed > kMaxIdleFrames) idle.push_back(key);
    }
    for (const std::string& key : idle) impl_->Drop(key);
}

std::size_t TextRenderer::CachedLayouts() const { return impl_->cache.size(); }
std::uint64_t TextRenderer::LayoutsCreated() const { return impl_->created; }

}  // namespace render
