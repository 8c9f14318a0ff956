#pragma once
// RGBA colour, channels 0..1, not premultiplied.

#include <optional>
#include <string_view>

namespace ui {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static Color Lerp(const Color& x, const Color& y, float t);
    // "#RRGGBB" or "#RRGGBBAA" (the "#" optional); nothing for anything else.
    static std::optional<Color> FromHex(std::string_view hex);

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace ui
