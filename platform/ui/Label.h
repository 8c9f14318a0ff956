#pragma once
// A text: rich-text markup (see RichText.h), font size in layout units, colour, alignment and
// wrapping inside its rect. The renderer draws it and installs the text measurer, so that
// PreferredSize (used by ContentSizeFitter) matches what is drawn; until then a crude
// estimate stands in.

#include "platform/ui/Color.h"
#include "platform/ui/Component.h"
#include "platform/ui/TextAnchor.h"

#include <functional>
#include <string>

namespace ui {

class Label;

// Returns the width and height the label's text needs; maxWidth <= 0 means unlimited.
using TextMeasurer = std::function<Vec2(const Label& label, float maxWidth)>;

class Label : public Component {
public:
    std::string text;
    std::string font = "DejaVu Sans";
    float fontSize = 24;
    Color color = Color::Black();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;      // break lines at the rect's width; false: one line per "\n"
    bool richText = true;  // interpret the markup
    bool bold = false;     // the whole text
    float lineSpacing = 1;
    // Above 0: the drawn font shrinks in steps of one unit, down to this size, until the text fits
    // the rect (long names and translations in a fixed box).
    float minFontSize = 0;
    bool raycastTarget = false;

    bool CatchesTouches() const override { return raycastTarget; }
    // Width and height of the text: unlimited width when wrap is off, else the rect's width.
    std::optional<Vec2> PreferredSize() const override;
    Vec2 Measure(float maxWidth) const;

    static void SetMeasurer(TextMeasurer measurer);  // null restores the estimate
    static Vec2 EstimateSize(const Label& label, float maxWidth);
};

}  // namespace ui
