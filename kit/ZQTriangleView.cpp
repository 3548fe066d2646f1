/*
 * Fills one triangle spanning the view's bounds, with its apex at the middle of the top edge.
 */
#include "kit/ZQTriangleView.h"

#include "platform/graphics/GraphicsContext.h"
#include "kit/ColorHex.h"

namespace vq {

void ZQTriangleView::draw(platform::GraphicsContext& context, const platform::Rect&)
{
    // The dirty rectangle is ignored, so a partial redraw still builds the same shape.
    const platform::Rect rect = bounds();
    context.beginPath();
    context.moveTo({rect.x() + rect.width() / 2, rect.y()});
    context.lineTo({rect.x() + rect.width(), rect.y() + rect.height()});
    context.lineTo({rect.x(), rect.y() + rect.height()});
    context.closePath();
    context.setFillColor(*colorWithHexString("f2f2f2"));
    context.fillPath();
}

}
