/*
 * Paints a bar as two rectangles: the track over the whole bounds, then the filled part over its
 * left end, 50 points of a 200-point bar at 0.25.
 */
#include "platform/ui/ProgressView.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

ProgressView::ProgressView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

std::shared_ptr<ProgressView> ProgressView::make(const Rect& frame)
{
    return std::make_shared<ProgressView>(frame);
}

void ProgressView::setProgress(double progress, bool)
{
    // NaN is caught first because std::clamp cannot order it.
    m_progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::draw(GraphicsContext& context, const Rect&)
{
    const Rect b = bounds();
    context.fillRect(b, m_trackTint.value_or(Color::gray(0.72)));
    context.fillRect({b.x(), b.y(), b.width() * m_progress, b.height()}, m_progressTint.value_or(tintColor()));
}

}
