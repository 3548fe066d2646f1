/*
 * Turns drawing calls in points into cairo calls on one cairo_t, of which it owns a reference.
 * Fill and stroke colours and alpha live in m_state, while line settings, blend mode, transform
 * and clip live in cairo's own state, so save and restore must move both stacks together.
 * Transparency layers take an entry on the same m_saved stack, and m_layers remembers its depth,
 * which keeps a restore from crossing the start of a layer. Colours reach cairo through setSource
 * just before painting, where the current alpha is multiplied in. The path being built is cairo's
 * and is not part of the saved state.
 */
#include "platform/graphics/GraphicsContext.h"

#include "platform/graphics/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

cairo_line_cap_t capOf(LineCap c)
{
    switch (c) {
    case LineCap::Round:
        return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square:
        return CAIRO_LINE_CAP_SQUARE;
    default:
        // Butt lands here, and so does a value outside the enum, so cairo is always handed a valid
        // cap.
        return CAIRO_LINE_CAP_BUTT;
    }
}

cairo_line_join_t joinOf(LineJoin j)
{
    switch (j) {
    case LineJoin::Round:
        return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    default:
        return CAIRO_LINE_JOIN_MITER;
    }
}

cairo_operator_t operatorOf(BlendMode m)
{
    switch (m) {
    case BlendMode::Clear:
        return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy:
        // SOURCE replaces what is there, alpha included, instead of blending with it.
        return CAIRO_OPERATOR_SOURCE;
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    default:
        return CAIRO_OPERATOR_OVER;
    }
}

}

GraphicsContext::GraphicsContext(cairo_t* cr)
    : m_cr(cr)
{
    // Cairo itself starts with a width of 2.
    cairo_set_line_width(m_cr, 1);
}

GraphicsContext::~GraphicsContext()
{
    cairo_destroy(m_cr);
}

void GraphicsContext::save()
{
    cairo_save(m_cr);
    m_saved.push_back(m_state);
}

// With a layer open, the top entry of m_saved may be the layer's own, which endTransparencyLayer
// has to pop. After save and beginTransparencyLayer, m_saved holds 2 entries and m_layers holds
// {2}: a restore now is ignored, while one after a further save (depth 3) goes through.
void GraphicsContext::restore()
{
    if (m_saved.empty() || (!m_layers.empty() && m_layers.back() == m_saved.size()))
        return;
    cairo_restore(m_cr);
    m_state = m_saved.back();
    m_saved.pop_back();
}

void GraphicsContext::translate(double x, double y)
{
    concat(AffineTransform::translation(x, y));
}

void GraphicsContext::scale(double sx, double sy)
{
    concat(AffineTransform::scale(sx, sy));
}

void GraphicsContext::rotate(double radians)
{
    concat(AffineTransform::rotation(radians));
}

void GraphicsContext::concat(const AffineTransform& t)
{
    // The determinant is that of the new transform alone, not of its product with the current one.
    // With a = 0, d = 1 and b = c = 0 it is 0, so the clip becomes empty; the clip belongs to
    // cairo's saved state, so a restore brings the old one back.
    const double det = t.a * t.d - t.b * t.c;
    if (!std::isfinite(det) || !std::isfinite(t.tx) || !std::isfinite(t.ty) || std::abs(det) < 1e-12) {
        // Cairo would stop drawing for good on a singular matrix; everything drawn under one has
        // no area, so clip to nothing until the next restore instead.
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, 0, 0, 0, 0);
        cairo_clip(m_cr);
        return;
    }
    // Cairo's field order is xx, yx, xy, yy, x0, y0, so x' = a*x + c*y + tx and y' = b*x + d*y +
    // ty. A point passes through this transform first and then through those already in force.
    const cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(m_cr, &m);
}

AffineTransform GraphicsContext::transform() const
{
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void GraphicsContext::beginPath() { cairo_new_path(m_cr); }
void GraphicsContext::moveTo(Point p) { cairo_move_to(m_cr, p.x, p.y); }
void GraphicsContext::lineTo(Point p) { cairo_line_to(m_cr, p.x, p.y); }
void GraphicsContext::curveTo(Point c1, Point c2, Point e) { cairo_curve_to(m_cr, c1.x, c1.y, c2.x, c2.y, e.x, e.y); }

void GraphicsContext::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    Path p;
    p.arc(center, radius, startAngle, endAngle, clockwise);
    p.addTo(m_cr);
}

void GraphicsContext::addRect(const Rect& r) { cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height()); }
void GraphicsContext::addRoundedRect(const Rect& r, double radius) { Path::roundedRect(r, radius).addTo(m_cr); }
void GraphicsContext::addEllipse(const Rect& r) { Path::ellipse(r).addTo(m_cr); }
void GraphicsContext::addPath(const Path& p) { p.addTo(m_cr); }
void GraphicsContext::closePath() { cairo_close_path(m_cr); }

// Cairo drops the path once it is filled, so filling and then stroking one outline means building
// it twice, or using fill and stroke with a Path.
void GraphicsContext::fillPath()
{
    setSource(m_state.fill);
    cairo_fill(m_cr);
}

void GraphicsContext::strokePath()
{
    setSource(m_state.stroke);
    cairo_stroke(m_cr);
}

void GraphicsContext::clip() { cairo_clip(m_cr); }

// Replaces the current path: whatever was built with moveTo or lineTo before this call is lost,
// and the path is empty afterwards.
void GraphicsContext::fill(const Path& path, Color color)
{
    cairo_new_path(m_cr);
    path.addTo(m_cr);
    setSource(color);
    cairo_fill(m_cr);
}

void GraphicsContext::stroke(const Path& path, Color color)
{
    cairo_new_path(m_cr);
    path.addTo(m_cr);
    setSource(color);
    cairo_stroke(m_cr);
}

void GraphicsContext::fillRect(const Rect& r) { fillRect(r, m_state.fill); }

void GraphicsContext::fillRect(const Rect& r, Color color)
{
    cairo_new_path(m_cr);
    addRect(r);
    setSource(color);
    cairo_fill(m_cr);
}

void GraphicsContext::strokeRect(const Rect& r)
{
    cairo_new_path(m_cr);
    addRect(r);
    strokePath();
}

void GraphicsContext::clearRect(const Rect& r)
{
    // The save and restore pair puts the blend mode back after the clear. It does not bring back
    // the current path, which cairo keeps outside its saved state.
    cairo_save(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(m_cr);
    addRect(r);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void GraphicsContext::clipToRect(const Rect& r)
{
    cairo_new_path(m_cr);
    addRect(r);
    cairo_clip(m_cr);
}

void GraphicsContext::clipToPath(const Path& p)
{
    cairo_new_path(m_cr);
    p.addTo(m_cr);
    cairo_clip(m_cr);
}

void GraphicsContext::setFillColor(Color c) { m_state.fill = c; }
void GraphicsContext::setStrokeColor(Color c) { m_state.stroke = c; }
void GraphicsContext::setLineWidth(double w)
{
    // A negative width becomes 0, and NaN or infinity becomes 1. Cairo reads the width under the
    // transform in force when stroking, so a later scale changes the line's thickness too.
    cairo_set_line_width(m_cr, std::isfinite(w) ? std::max(0.0, w) : 1.0);
}

void GraphicsContext::setLineDash(const std::vector<double>& lengths, double phase)
{
    // A pattern cairo refuses (negative or all-zero lengths) would disable the context: draw solid.
    const bool usable = std::ranges::all_of(lengths, [](double l) { return std::isfinite(l) && l >= 0; })
        && std::ranges::any_of(lengths, [](double l) { return l > 0; });
    // An empty list also ends here, since any_of finds no positive length in it. {4, 2} passes,
    // while {0, 0} and {4, -1} give a solid line.
    if (!usable || !std::isfinite(phase)) {
        cairo_set_dash(m_cr, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(m_cr, lengths.data(), static_cast<int>(lengths.size()), phase);
}

void GraphicsContext::setLineCap(LineCap c) { cairo_set_line_cap(m_cr, capOf(c)); }
void GraphicsContext::setLineJoin(LineJoin j) { cairo_set_line_join(m_cr, joinOf(j)); }
void GraphicsContext::setBlendMode(BlendMode m) { cairo_set_operator(m_cr, operatorOf(m)); }
void GraphicsContext::setAlpha(double a) { m_state.alpha = std::clamp(a, 0.0, 1.0); }

void GraphicsContext::drawText(std::string_view text, const Rect& rect, const TextStyle& style)
{
    drawText(AttributedText::plain(text), rect, style);
}

void GraphicsContext::drawText(const AttributedText& text, const Rect& rect, const TextStyle& style)
{
    if (text.text.empty())
        return;
    // A rectangle of negative width is laid out as one of width 0. The alpha goes into the layout
    // as well as into the source colour set below.
    const auto layout = TextLayout::make(text, style, std::max(0.0, rect.width()), -1, m_state.alpha);
    setSource(style.color);
    // The path is emptied before painting so that leftover segments don't mix with the text, and
    // again afterwards so that nothing the layout adds stays behind.
    cairo_new_path(m_cr);
    layout->paint(m_cr, rect.origin);
    cairo_new_path(m_cr);
}

void GraphicsContext::drawText(std::string_view text, Point point, const Font& font, Color color)
{
    TextStyle style;
    style.font = font;
    style.color = color;
    if (text.empty())
        return;
    // An infinite width leaves no edge to wrap at.
    const auto layout = TextLayout::make(AttributedText::plain(text), style, std::numeric_limits<double>::infinity(), -1, m_state.alpha);
    setSource(color);
    cairo_new_path(m_cr);
    layout->paint(m_cr, point);
    cairo_new_path(m_cr);
}

void GraphicsContext::drawImage(const Image& image, Point p)
{
    drawImage(image, Rect(p, image.size()));
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect)
{
    const Size s = image.size();
    if (!image.isStretchable()) {
        drawImageSlice(image, Rect({0, 0}, s), rect);
        return;
    }
    const EdgeInsets caps = image.capInsets();
    // Caps shrink together when the target is smaller than both of them.
    const double fx = caps.left + caps.right > rect.width() ? rect.width() / (caps.left + caps.right) : 1;
    const double fy = caps.top + caps.bottom > rect.height() ? rect.height() / (caps.top + caps.bottom) : 1;
    const double srcX[] = {0, caps.left, s.width - caps.right, s.width};
    const double srcY[] = {0, caps.top, s.height - caps.bottom, s.height};
    // With caps of 10 on both sides of a 30 point wide image, srcX is 0, 10, 20, 30. A target 100
    // wide from x = 0 gives 0, 10, 90, 100. A target 15 wide makes fx 15 / 20 = 0.75, so the edges
    // are 0, 7.5, 7.5, 15 and the empty middle column is skipped by drawImageSlice.
    const double dstX[] = {rect.minX(), rect.minX() + caps.left * fx, rect.maxX() - caps.right * fx, rect.maxX()};
    const double dstY[] = {rect.minY(), rect.minY() + caps.top * fy, rect.maxY() - caps.bottom * fy, rect.maxY()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            drawImageSlice(image, {srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]},
                {dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]});
}

void GraphicsContext::beginTransparencyLayer()
{
    // cairo_push_group saves cairo's state by itself, so m_saved takes a matching entry here. The
    // depth is noted after the push and is therefore at least 1.
    m_saved.push_back(m_state);
    m_layers.push_back(m_saved.size());
    cairo_push_group(m_cr);
}

// Saves made inside the layer must be restored first. After begin, save and end the depths differ,
// so the end is ignored and the layer stays open until a restore and another end.
void GraphicsContext::endTransparencyLayer(double alpha)
{
    // An unmatched end would put cairo in an error state for good.
    if (m_layers.empty() || m_layers.back() != m_saved.size())
        return;
    m_layers.pop_back();
    cairo_pop_group_to_source(m_cr);
    if (!m_saved.empty()) {
        // The state from before the layer returns first, so the paint below multiplies by the
        // alpha that held outside the layer, not by one set within it.
        m_state = m_saved.back();
        m_saved.pop_back();
    }
    cairo_paint_with_alpha(m_cr, std::clamp(alpha, 0.0, 1.0) * m_state.alpha);
}

void GraphicsContext::setSource(Color c)
{
    cairo_set_source_rgba(m_cr, c.red, c.green, c.blue, c.alpha * m_state.alpha);
}

void GraphicsContext::drawImageSlice(const Image& image, const Rect& from, const Rect& to)
{
    // Caps of 0 and shrunken middles give empty slices; returning here also keeps the divisions
    // below away from zero.
    if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0)
        return;
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    addRect(to);
    // The paint below has no bounds of its own, because a padded source extends without end; this
    // clip is what confines it to the target.
    cairo_clip(m_cr);
    cairo_translate(m_cr, to.x(), to.y());
    // Maps source pixels to target points. A slice 10 points wide at image scale 2 has 20 pixels;
    // drawn 20 points wide, the factor is 20 / 10 / 2 = 1.
    cairo_scale(m_cr, to.width() / from.width() / image.scale(), to.height() / from.height() / image.scale());
    const Size whole = image.size();
    const bool isWhole = from == Rect({0, 0}, whole);
    // A slice samples only its own pixels, so a stretched edge does not bleed in its neighbours.
    cairo_surface_t* source = isWhole ? cairo_surface_reference(image.surface())
                                      : cairo_surface_create_for_rectangle(image.surface(), from.x() * image.scale(),
                                          from.y() * image.scale(), from.width() * image.scale(), from.height() * image.scale());
    cairo_set_source_surface(m_cr, source, 0, 0);
    // Repeats the border pixels outwards, so filtering at the edge does not mix in transparency.
    cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(m_cr, m_state.alpha);
    cairo_restore(m_cr);
    // Both branches above produced a reference of our own, so one destroy fits either.
    cairo_surface_destroy(source);
}

}
