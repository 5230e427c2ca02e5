// Points, sizes, rectangles and colours. Lengths are in points, and y is up.
#pragma once

#include <cstdint>

namespace engine {

struct Point {
    float x = 0, y = 0;

    // Exact comparison, with no tolerance for rounding.
    friend constexpr bool operator==(Point, Point) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, float factor) { return {a.x * factor, a.y * factor}; }
    // Saves the square root: test it against a squared distance. (3, 4) gives 25, which is within
    // a radius of 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
};

struct Size {
    float width = 0, height = 0;

    friend constexpr bool operator==(Size, Size) = default;
    constexpr Point center() const { return {width * 0.5f, height * 0.5f}; }
};

// With y up, x and y name the lower left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    friend constexpr bool operator==(Rect, Rect) = default;
    constexpr Size size() const { return {width, height}; }
    constexpr Point center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // All four edges count as inside, so a point on the border of two touching rectangles is in
    // both. A negative width or height contains nothing.
    constexpr bool contains(Point p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    friend constexpr bool operator==(Color, Color) = default;
};

// Alpha is left out and stays 255, which is opaque.
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Point kCenterAnchor{0.5f, 0.5f};

}  // namespace engine
