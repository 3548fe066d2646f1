/*
 * Fills one shape per call inside the given bounding rectangle. Starting a new path keeps earlier
 * shapes from being filled again in the new colour, which stays set on the context afterwards.
 */
#pragma once

#include "platform/graphics/GraphicsContext.h"

namespace vq::server::shapes {

// The few filled shapes the fixture pictures are made of.
inline void ellipse(platform::GraphicsContext& context, const platform::Rect& rect, platform::Color colour)
{
    context.setFillColor(colour);
    context.beginPath();
    context.addEllipse(rect);
    context.fillPath();
}

inline void roundedBox(platform::GraphicsContext& context, const platform::Rect& rect, double radius, platform::Color colour)
{
    context.setFillColor(colour);
    context.beginPath();
    context.addRoundedRect(rect, radius);
    context.fillPath();
}

}
