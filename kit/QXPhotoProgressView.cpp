/*
 * Draws download progress as a ring with rounded ends. Setting the progress only stores it and
 * asks for a redraw; draw() then paints a full track disc, a pie slice for the progress and two
 * end dots, and finally clears the centre.
 */
#include "kit/QXPhotoProgressView.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vq {

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

}

QXPhotoProgressView::QXPhotoProgressView(const platform::Rect& frame)
    : View(frame)
{
    setBackgroundColor(platform::Color::clear());
}

std::shared_ptr<QXPhotoProgressView> QXPhotoProgressView::make(const platform::Rect& frame)
{
    return std::make_shared<QXPhotoProgressView>(frame);
}

void QXPhotoProgressView::setProgress(float progress)
{
    m_progress = progress;
    setNeedsDisplay();
}

// The default is stored on first use, so later draws get the same colour.
platform::Color QXPhotoProgressView::trackTintColor()
{
    if (!m_trackTintColor)
        m_trackTintColor = platform::Color::rgb(0, 0, 0, 0.7);
    return *m_trackTintColor;
}

platform::Color QXPhotoProgressView::progressTintColor()
{
    if (!m_progressTintColor)
        m_progressTintColor = platform::Color::white();
    return *m_progressTintColor;
}

void QXPhotoProgressView::draw(platform::GraphicsContext& context, const platform::Rect&)
{
    const double width = bounds().width();
    const double height = bounds().height();
    const platform::Point centre{height / 2, width / 2};
    const double radius = std::min(width, height) / 2;
    // The cut-out reaches 0.7 of the radius, so a dot of 0.3 is exactly as wide as the ring: with
    // a radius of 30 the ring runs from 21 to 30 and the dots measure 9.
    const double dot = radius * 0.3;
    // Progress starts at the top, at -90 degrees; 0.5 gives 89.95, practically the bottom. The
    // factor 359.9 stops a full slice just short of its start, since equal angles would describe
    // an empty one.
    const double end = radians(m_progress * 359.9 - 90);

    // The pie draws in a layer of its own, so that cutting out its middle leaves what lies
    // beneath the view untouched.
    context.save();
    context.beginTransparencyLayer();
    context.setFillColor(trackTintColor());
    context.beginPath();
    context.moveTo(centre);
    context.addArc(centre, radius, radians(270), radians(-90), false);
    context.closePath();
    context.fillPath();

    context.setFillColor(progressTintColor());
    context.beginPath();
    context.moveTo(centre);
    context.addArc(centre, radius, radians(270), end);
    context.closePath();
    context.fillPath();
    context.beginPath();
    context.addEllipse({{centre.x - dot / 2, 0}, {dot, dot}});
    context.fillPath();
    // 0.85 is halfway between 0.7 and 1, which puts the dot on the middle of the ring.
    const platform::Point endDot{radius * (1 + 0.85 * std::cos(end)), radius * (1 + 0.85 * std::sin(end))};
    context.beginPath();
    context.addEllipse({{endDot.x - dot / 2, endDot.y - dot / 2}, {dot, dot}});
    context.fillPath();

    // Cuts the middle out, leaving a ring.
    context.setBlendMode(platform::BlendMode::Clear);
    context.beginPath();
    context.addArc(centre, radius * 0.7, 0, 2 * std::numbers::pi);
    context.fillPath();
    // Only now does the finished ring reach what lies beneath; the clear blend mode acted inside
    // the layer alone, and restoring the state drops it.
    context.endTransparencyLayer(1);
    context.restore();
}

}
