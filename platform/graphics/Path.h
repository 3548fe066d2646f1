#pragma once

#include "platform/graphics/DrawingHandles.h"
#include "platform/graphics/Geometry.h"

#include <vector>

namespace platform {

// Corners of a rectangle, combinable as a mask.
enum RectCorner : unsigned {
    TopLeft = 1,
    TopRight = 2,
    BottomLeft = 4,
    BottomRight = 8,
    AllCorners = 15,
};

// A vector path in points: sub-paths of lines, cubic curves and arcs. A value.
class Path {
public:
    static Path rect(const Rect&);
    static Path roundedRect(const Rect&, double radius, unsigned corners = AllCorners);
    static Path ellipse(const Rect&);

    void moveTo(Point);
    void lineTo(Point);
    void curveTo(Point control1, Point control2, Point end);
    void quadCurveTo(Point control, Point end);
    // Angles in radians from the positive x axis; clockwise as seen on the screen (y down).
    void arc(Point center, double radius, double startAngle, double endAngle, bool clockwise = true);
    void close();
    void append(const Path&);

    bool isEmpty() const { return m_elements.empty(); }

    // Adds the path to the current path of `cr`.
    void addTo(cairo_t*) const;

private:
    enum class Kind { Move, Line, Curve, Arc, Close };
    struct Element {
        Kind kind;
        Point points[3];
        double radius = 0, start = 0, end = 0;
        bool clockwise = true;
    };

    Point m_current;
    std::vector<Element> m_elements;
};

}
