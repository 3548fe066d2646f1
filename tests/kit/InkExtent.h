#pragma once

#include "platform/graphics/ImageContext.h"
#include "platform/ui/View.h"

namespace vqtest {

// The rightmost column (in points, at scale 1) holding ink when the view is drawn on a canvas
// wider than itself; -1 when nothing is drawn.
inline int inkedRight(platform::ui::View& view, double canvasWidth)
{
    platform::ImageContext context({canvasWidth, view.bounds().height()}, 1);
    view.draw(context, view.bounds());
    const auto image = context.image();
    int right = -1;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = image->pixelWidth() - 1; x > right; --x) {
            if (image->pixel(x, y).alpha > 0.2) {
                right = x;
                break;
            }
        }
    }
    return right;
}

}
