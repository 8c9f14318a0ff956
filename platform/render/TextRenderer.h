#pragma once
// Text measurement and drawing with pango. Layouts are cached by text and style: a label
// that does not change costs one hash lookup per frame, not a new pango layout. Layouts are
// made without hinted metrics, so one layout serves every drawing scale.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

typedef struct _cairo cairo_t;

namespace render {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    std::string family = "DejaVu Sans";
    double size = 24.0;  // pixel height of the em, in layout units
    bool bold = false;
    bool italic = false;
    bool rich = true;  // interpret <b>, <i>, <color=...>, <br>
    bool wrap = true;  // break lines at the box width
    TextAlign align = TextAlign::Left;
    double lineSpacing = 1.0;  // factor of the font's line height
};

struct TextSize {
    double width = 0;
    double height = 0;
};

struct TextColour {
    double r = 0, g = 0, b = 0, a = 1;
};

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The renderer shared by the process's painter and the labels' measuring hook.
    static TextRenderer& Shared();

    // Size of the text laid out at most maxWidth wide (maxWidth <= 0: one line per break).
    TextSize Measure(std::string_view text, const TextStyle& style, double maxWidth = 0);

    // Draws into the box (x, y, width, height) of the current cairo user space; colour is
    // the base colour, markup colours override it.
    void Draw(cairo_t* cr, std::string_view text, const TextStyle& style, double x, double y,
              double width, double height, TextVAlign valign, TextColour colour);

    // Caret support for single-line plain text: x of the caret before byte `index`, and the
    // byte index of the caret nearest to x.
    double CaretX(std::string_view text, const TextStyle& style, std::size_t index);
    std::size_t IndexAtX(std::string_view text, const TextStyle& style, double x);

    // Ages the cache once per frame; layouts unused for a while are dropped.
    void EndFrame();
    std::size_t CachedLayouts() const;
    std::uint64_t LayoutsCreated() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
