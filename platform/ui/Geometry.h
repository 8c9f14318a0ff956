/*
 * Gives the layout code its vector arithmetic, rectangle tests and transform composition. All of
 * it works on plain values without shared state, and comparisons are exact, with no tolerance for
 * rounding.
 */
#pragma once
// Small value types of the layout: points, rectangles and 2-D affine transforms.
// Layout units, y pointing up (see README.md).

#include <cmath>

namespace ui {

struct Vec2 {
    float x = 0;
    float y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    // Component-wise product, as anchors and scales combine.
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped, so values outside 0..1 extrapolate beyond a or b.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Rect {
    Vec2 min;  // lower left
    Vec2 max;  // upper right
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    // All four edges count as inside, so a point on the border between two touching rectangles is
    // in both.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const Rect&) const = default;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty)
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine ScaleBy(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise degrees (y up).
    static Affine Rotate(float degrees) {
        const float r = degrees * 3.14159265358979323846f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        // For 90 degrees this takes (1, 0) to (0, 1).
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Order matters: Translate({10, 0}) * ScaleBy({2, 2}) takes (1, 1) to (12, 2), while the
    // reverse product gives (22, 2).
    Affine operator*(const Affine& o) const {  // apply o first, then this
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, as suits directions and distances rather than points.
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    Affine Inverse() const {
        const float det = Determinant();
        // A flattened transform, such as a zero scale, has no inverse; the all-zero result sends
        // every point to the origin instead of dividing by zero.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The new translation is the old one sent through the inverted linear part and negated.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

}  // namespace ui
