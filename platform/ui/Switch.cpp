/*
 * Draws a two-state switch as a rounded track with a round knob and flips it on a tap. Both taps
 * and code change the state through setOn, but only the tap goes on to send ValueChanged.
 */
#include "platform/ui/Switch.h"

#include "platform/graphics/GraphicsContext.h"

namespace platform::ui {

// Only the frame's origin counts; the size is fixed.
Switch::Switch(const Rect& frame) : Control({frame.origin, kSize}) {}

std::shared_ptr<Switch> Switch::make(const Rect& frame)
{
    return std::make_shared<Switch>(frame);
}

void Switch::setOn(bool on, bool)
{
    m_on = on;
    setNeedsDisplay();
}

void Switch::didTap(const Touch&)
{
    setOn(!m_on);
    sendActions(ValueChanged);
}

void Switch::draw(GraphicsContext& context, const Rect&)
{
    const Rect b = bounds();
    const double r = b.height() / 2;
    const Color track = m_on ? m_onTint.value_or(Color::rgb(76 / 255.0, 217 / 255.0, 100 / 255.0)) : Color::gray(0.9);
    context.beginPath();
    context.addRoundedRect(b, r);
    context.setFillColor(track);
    context.fillPath();
    const double knob = b.height() - 4;
    // At 51 by 31 the knob is 27 across, with its left edge at 22 when on and 2 when off.
    const double x = m_on ? b.maxX() - knob - 2 : b.x() + 2;
    context.beginPath();
    context.addEllipse({x, b.y() + 2, knob, knob});
    context.setFillColor(Color::white());
    context.fillPath();
}

}
