/*
 * Plain value types for layout and drawing: points, sizes, insets, rectangles and affine
 * transforms. Operations return new values and leave their operands alone. Rectangles keep their
 * size as given, even when negative, and the edge getters put the edges in order for hit tests,
 * overlaps and transforms.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // With x 10 and width -4 the edges are 6 and 10, so minX stays the lower one whatever the
    // sign.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // A negative size counts as empty here, although contains() still works on its ordered edges.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // The far edges are excluded, so a point on the border shared by two adjacent rectangles
    // belongs to just one of them.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& o) const
    {
        // Strict comparisons: rectangles that merely touch do not intersect.
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
    }
    Rect intersection(const Rect& o) const
    {
        // No overlap gives the zero rectangle at the origin, not one placed near either operand.
        if (!intersects(o))
            return {};
        const double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        return {x0, y0, std::min(maxX(), o.maxX()) - x0, std::min(maxY(), o.maxY()) - y0};
    }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect insetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy}; }
    Rect inset(const EdgeInsets& e) const
    {
        // Nothing is clamped: insets wider than the rectangle leave a negative size, which
        // isEmpty() reports.
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Row-vector affine transform, as the phone platform composes them: [a b 0; c d 0; tx ty 1].
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform rotation(double radians)
    {
        // A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0,
        // 1), within rounding.
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }

    // The comparison is exact, so a rotation by a full turn may fail it through rounding in the
    // sine.
    bool isIdentity() const { return *this == AffineTransform{}; }

    // This transform followed by `t`.
    AffineTransform concat(const AffineTransform& t) const
    {
        return {a * t.a + b * t.c, a * t.b + b * t.d,
                c * t.a + d * t.c, c * t.b + d * t.d,
                tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    // The new step is put in front, so it acts on points before the existing transform.
    // translation(10, 0).scaledBy(2, 2) takes x = 3 to 16, while translation(10,
    // 0).concat(scale(2, 2)) takes it to 26.
    AffineTransform scaledBy(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform translatedBy(double x, double y) const { return translation(x, y).concat(*this); }
    AffineTransform rotatedBy(double radians) const { return rotation(radians).concat(*this); }
    AffineTransform inverted() const
    {
        const double det = a * d - b * c;
        // A transform that flattens the plane has no inverse and comes back unchanged, so callers
        // needing a true inverse must check for this themselves.
        if (det == 0)
            return *this;
        // For scale 2 with tx 10 this gives scale 0.5 with tx -5, taking 16 back to 3.
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The smallest upright rectangle holding the rectangle once transformed.
    Rect apply(const Rect& r) const
    {
        // All four corners are needed, since a rotation can make any of them the extreme one. A 2
        // x 1 rectangle at the origin, given a quarter turn, spans x from -1 to 0 and y from 0 to
        // 2.
        const Point corners[] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                                 apply({r.maxX(), r.maxY()})};
        double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
        for (const Point& p : corners) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        return {left, top, right - left, bottom - top};
    }

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}
