/*
 * Records drawing commands in a list and replays them into a cairo context on request, so a shape
 * can be built without one. The ready-made shapes go through the same moveTo, lineTo, curveTo and
 * arc calls as outside callers, and these calls also keep the current point. Among the drawing
 * commands only quadCurveTo reads that point, so a quadratic curve needs an earlier command that
 * set its start. addTo leaves the list as it is, so one path can be replayed many times.
 */
#include "platform/graphics/Path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

Path Path::rect(const Rect& r)
{
    // The corners run clockwise on the screen, as in roundedRect and ellipse, so these shapes wind
    // the same way when they are combined under a winding fill rule.
    Path p;
    p.moveTo({r.minX(), r.minY()});
    p.lineTo({r.maxX(), r.minY()});
    p.lineTo({r.maxX(), r.maxY()});
    p.lineTo({r.minX(), r.maxY()});
    p.close();
    return p;
}

Path Path::roundedRect(const Rect& r, double radius, unsigned corners)
{
    // At most half the shorter side, so two arcs on one side cannot overlap: a 100 x 40 rectangle
    // with radius 30 gets 20.
    const double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (rad <= 0 || (corners & AllCorners) == 0)
        return rect(r);
    const double half = std::numbers::pi / 2;
    // A corner outside the mask has radius 0: its two edges meet in the sharp corner and its arc
    // is skipped.
    auto radiusOf = [&](unsigned corner) { return (corners & corner) ? rad : 0.0; };
    Path p;
    const double tl = radiusOf(TopLeft), tr = radiusOf(TopRight), br = radiusOf(BottomRight), bl = radiusOf(BottomLeft);
    p.moveTo({r.minX() + tl, r.minY()});
    p.lineTo({r.maxX() - tr, r.minY()});
    // The edge before it ends exactly where the arc begins; cairo would bridge any gap with a
    // straight line. Angle -half points up and 0 points right, as y grows downwards.
    if (tr > 0)
        p.arc({r.maxX() - tr, r.minY() + tr}, tr, -half, 0);
    p.lineTo({r.maxX(), r.maxY() - br});
    if (br > 0)
        p.arc({r.maxX() - br, r.maxY() - br}, br, 0, half);
    p.lineTo({r.minX() + bl, r.maxY()});
    if (bl > 0)
        p.arc({r.minX() + bl, r.maxY() - bl}, bl, half, 2 * half);
    p.lineTo({r.minX(), r.minY() + tl});
    if (tl > 0)
        p.arc({r.minX() + tl, r.minY() + tl}, tl, 2 * half, 3 * half);
    p.close();
    return p;
}

Path Path::ellipse(const Rect& r)
{
    // Four cubic quarter curves, so a non-square rectangle needs no scaled arc.
    constexpr double k = 0.5522847498307936;
    const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    Path p;
    p.moveTo({cx + rx, cy});
    p.curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    p.curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    p.curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    p.curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    p.close();
    return p;
}

void Path::moveTo(Point p)
{
    m_elements.push_back({Kind::Move, {p}});
    m_current = p;
}

void Path::lineTo(Point p)
{
    m_elements.push_back({Kind::Line, {p}});
    m_current = p;
}

void Path::curveTo(Point c1, Point c2, Point end)
{
    m_elements.push_back({Kind::Curve, {c1, c2, end}});
    m_current = end;
}

void Path::quadCurveTo(Point c, Point end)
{
    // Raises the curve to a cubic, whose controls lie two thirds of the way from each end to `c`:
    // from (0,0) by (3,3) to (6,0) they are (2,2) and (4,2).
    const Point p0 = m_current;
    curveTo({p0.x + 2.0 / 3 * (c.x - p0.x), p0.y + 2.0 / 3 * (c.y - p0.y)},
        {end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)}, end);
}

void Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    Element e{Kind::Arc, {center}};
    e.radius = radius;
    e.start = startAngle;
    e.end = endAngle;
    e.clockwise = clockwise;
    m_elements.push_back(e);
    // The arc is stored by its angles, so its end point has to be worked out for a command that
    // continues from it.
    m_current = {center.x + radius * std::cos(endAngle), center.y + radius * std::sin(endAngle)};
}

void Path::close()
{
    m_elements.push_back({Kind::Close, {}});
}

void Path::append(const Path& other)
{
    m_elements.insert(m_elements.end(), other.m_elements.begin(), other.m_elements.end());
    m_current = other.m_current;
}

void Path::addTo(cairo_t* cr) const
{
    for (const Element& e : m_elements) {
        switch (e.kind) {
        case Kind::Move:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case Kind::Line:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case Kind::Curve:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case Kind::Arc:
            // With y pointing down, cairo's increasing angles turn clockwise on the screen.
            if (e.clockwise)
                cairo_arc(cr, e.points[0].x, e.points[0].y, e.radius, e.start, e.end);
            else
                cairo_arc_negative(cr, e.points[0].x, e.points[0].y, e.radius, e.start, e.end);
            break;
        case Kind::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

}
