/*
 * Turns slice values into arcs and draws them as filled, outlined pieces with optional names. The
 * opening animation keeps no state per slice: arcs() works out the angles from the clock at each
 * call, and a repeating timer only asks for repaints until the progress reaches 1.
 */
#include "platform/ui/PieChartView.h"

#include "platform/foundation/Clock.h"
#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::ui {

PieChartView::PieChartView(const Rect& frame) : View(frame) {}

std::shared_ptr<PieChartView> PieChartView::make(const Rect& frame)
{
    return std::make_shared<PieChartView>(frame);
}

void PieChartView::setSlices(std::vector<Slice> slices, bool animated)
{
    m_slices = std::move(slices);
    m_animated = animated;
    m_animationStart = Clock::shared().now();
    setNeedsDisplay();
    // Without animation the progress is 1 at once, so a timer left from earlier slices stops
    // itself at its next tick.
    if (animated)
        startRepainting();
}

void PieChartView::setHoleRadiusRatio(double ratio)
{
    // The limit of 0.99 keeps the hole smaller than the pie, so a ring is left to draw.
    m_holeRatio = std::clamp(ratio, 0.0, 0.99);
    setNeedsDisplay();
}

double PieChartView::animationProgress() const
{
    if (!m_animated)
        return 1;
    return std::clamp((Clock::shared().now() - m_animationStart) / kAnimationDuration, 0.0, 1.0);
}

// Gives one arc per slice, empty ones included, so that draw can use the same index for both
// lists. Each start moves on by the full sweep, so slices open from their final places: values 1
// and 3 at progress 0.5 give 0 to pi/4 and pi/2 to 5pi/4.
std::vector<PieChartView::Arc> PieChartView::arcs() const
{
    double sum = 0;
    for (const Slice& slice : m_slices)
        sum += std::max(0.0, slice.value);
    std::vector<Arc> arcs;
    const double progress = animationProgress();
    double start = 0;
    for (const Slice& slice : m_slices) {
        const double sweep = sum > 0 ? 2 * std::numbers::pi * std::max(0.0, slice.value) / sum : 0;
        arcs.push_back({start, start + sweep * progress});
        start += sweep;
    }
    return arcs;
}

void PieChartView::startRepainting()
{
    if (m_repaint)
        m_repaint->invalidate();
    std::weak_ptr<View> weak = weak_from_this();
    m_repaint = dispatch::Timer::scheduled(1.0 / 30, true, [weak](dispatch::Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        auto& chart = static_cast<PieChartView&>(*self);
        // Asked for before the progress check, so the finished state is painted too.
        chart.setNeedsDisplay();
        if (chart.animationProgress() >= 1) {
            timer.invalidate();
            chart.m_repaint.reset();
        }
    });
}

void PieChartView::draw(GraphicsContext& context, const Rect&)
{
    const Point centre = bounds().center();
    const double radius = std::min(bounds().width(), bounds().height()) / 2;
    const double hole = radius * m_holeRatio;
    const auto pieces = arcs();
    // Twelve o'clock is -pi/2 in the drawing's angles.
    const double top = -std::numbers::pi / 2;
    // A ring piece runs along the outer arc and back along the hole's edge; a pie piece starts at
    // the centre instead.
    auto outline = [&](const Arc& arc) {
        context.beginPath();
        if (hole > 0) {
            context.addArc(centre, radius, top + arc.start, top + arc.end, true);
            context.addArc(centre, hole, top + arc.end, top + arc.start, false);
        } else {
            context.moveTo(centre);
            context.addArc(centre, radius, top + arc.start, top + arc.end, true);
        }
        context.closePath();
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Arc& arc = pieces[i];
        if (arc.end <= arc.start)
            continue;
        outline(arc);
        context.setFillColor(m_slices[i].color);
        context.fillPath();
        outline(arc);
        context.setStrokeColor(m_strokeColor);
        context.setLineWidth(1);
        context.strokePath();
        if (m_showsLabels && !m_slices[i].name.empty()) {
            const double middle = top + (arc.start + arc.end) / 2;
            // Names sit halfway between the hole's edge and the rim: a radius of 100 and a ratio
            // of 0.3 put them 65 from the centre.
            const double distance = (radius + hole) / 2;
            context.drawText(m_slices[i].name, {centre.x + std::cos(middle) * distance - 20, centre.y + std::sin(middle) * distance - 7},
                             Font::systemFont(12), Color::white());
        }
    }
}

}
