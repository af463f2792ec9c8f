// Small value types shared by the whole engine: vectors, colours, 2-D affine transforms.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// Plain float arithmetic without checks: dividing by zero yields infinities or NaN.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float xv, float yv) : x(xv), y(yv) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  Vec2& operator+=(Vec2 o) { return *this = *this + o; }
  Vec2& operator-=(Vec2 o) { return *this = *this - o; }
  float Length() const { return std::sqrt(x * x + y * y); }
  // Spares the square root where only comparing matters: for (3, 4) this is 25 and Length() is 5,
  // so compare it with a squared limit.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
};

inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
// t is not clamped here, unlike in LerpColor: 1.5 lands half the distance beyond b.
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // 0xRRGGBB or 0xRRGGBBAA written as a literal.
  static constexpr Color Hex(unsigned rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
            alpha};
  }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Component-wise interpolation, t clamped to [0, 1].
inline Color LerpColor(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Maps p to (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The right operand acts first. Translate({10, 0}) * Scale({2, 2}) takes (1, 1) to (2, 2) and
  // then to (12, 2); the other order would give (22, 2).
  Affine operator*(const Affine& o) const {  // this ∘ o
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // Inverts the 2x2 part, then sends the negated translation through it. For a = d = 2 and tx =
  // 10, det is 4, ia is 0.5 and the new tx is -5, so x = 12 goes back to 6 - 5 = 1.
  Affine Inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane, such as a scale of 0 on one axis, cannot be undone. The
    // identity comes back instead, which a caller cannot tell from a real result.
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // 90 degrees takes (1, 0) to (0, 1), up to rounding: counter-clockwise where y points up.
  static Affine Rotate(float degrees) {
    float r = degrees * 3.14159265358979f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
};

}  // namespace engine
