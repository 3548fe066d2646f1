/*
 * Draws a ring of twelve spokes that go from faint to solid, and ties the view's visibility to a
 * started or stopped flag. Starting shows the view; stopping it, or changing the hide setting
 * while stopped, decides whether it is hidden.
 */
#include "platform/ui/ActivityIndicator.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>
#include <numbers>

namespace platform::ui {

ActivityIndicator::ActivityIndicator(Style style) : m_style(style)
{
    setUserInteractionEnabled(false);
    setHidden(true);
    const Size s = sizeThatFits({});
    setFrame({{0, 0}, s});
}

std::shared_ptr<ActivityIndicator> ActivityIndicator::make(Style style)
{
    return std::make_shared<ActivityIndicator>(style);
}

void ActivityIndicator::startAnimating()
{
    m_animating = true;
    setHidden(false);
}

void ActivityIndicator::stopAnimating()
{
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While it runs, the new setting is only stored and takes effect at the next stop.
    if (!m_animating)
        setHidden(hides);
}

Size ActivityIndicator::sizeThatFits(Size) const
{
    return m_style == Style::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicator::draw(GraphicsContext& context, const Rect&)
{
    const Color base = m_color.value_or(m_style == Style::Gray ? Color::gray(0.5) : Color::white());
    const Point c = bounds().center();
    // Half the shorter side keeps the ring inside bounds that are not square. At 20 x 20 this is
    // 10: lines are 2 wide and run from 5 to 9 from the centre, and the round cap adds the last 1.
    const double outer = std::min(bounds().width(), bounds().height()) / 2;
    context.setLineWidth(outer / 5);
    context.setLineCap(LineCap::Round);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * std::numbers::pi / 6;
        const double dx = std::cos(angle), dy = std::sin(angle);
        // Runs from 0.25 for the first spoke to 1.0 for the last.
        context.setStrokeColor(base.withAlpha(0.25 + 0.75 * i / 11.0));
        context.beginPath();
        context.moveTo({c.x + dx * outer * 0.5, c.y + dy * outer * 0.5});
        context.lineTo({c.x + dx * outer * 0.9, c.y + dy * outer * 0.9});
        context.strokePath();
    }
}

}
