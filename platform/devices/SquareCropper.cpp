/*
 * Cuts a square by drawing the whole image, shifted, into a context of the square's size at the
 * image's own scale.
 */
#include "platform/devices/SquareCropper.h"

#include "platform/graphics/ImageContext.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<const Image> SquareCropper::cropCentre(const Image& image)
{
    Size size = image.size();
    double side = std::min(size.width, size.height);
    // A 400 x 300 image gives a side of 300 starting at x = 50, y = 0.
    return crop(image, Rect((size.width - side) / 2, (size.height - side) / 2, side, side));
}

std::shared_ptr<const Image> SquareCropper::crop(const Image& image, const Rect& square)
{
    Size size = image.size();
    // Allows for rounding in computed squares, which may overshoot an edge by a hair.
    const double epsilon = 1e-6;
    if (square.isEmpty() || std::abs(square.width() - square.height()) > epsilon || square.x() < -epsilon
        || square.y() < -epsilon || square.maxX() > size.width + epsilon || square.maxY() > size.height + epsilon)
        return nullptr;
    ImageContext context(square.size, image.scale(), false);
    context.drawImage(image, Rect(-square.x(), -square.y(), size.width, size.height));
    return std::move(context).takeImage();
}

}
