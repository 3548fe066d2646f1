#include "classcircle/ActivityButtonFrames.h"

#include "platform/graphics/ImageContext.h"
#include "ui/ImageNamed.h"

#include <cmath>
#include <numbers>
#include <string>

namespace vq {

namespace {

constexpr double kActivityFrameSide = 80;

std::shared_ptr<const platform::Image> drawnActivityFrame(int index)
{
    platform::ImageContext context({kActivityFrameSide, kActivityFrameSide}, 2);
    const double phase = std::sin(2 * std::numbers::pi * index / kActivityFrameCount);
    const double centre = kActivityFrameSide / 2;
    const double halo = 29 + 4 * phase;
    context.setFillColor(platform::Color::rgb(1.0, 0.54, 0.24).withAlpha(0.35));
    context.beginPath();
    context.addEllipse({centre - halo, centre - halo, 2 * halo, 2 * halo});
    context.fillPath();
    context.setFillColor(platform::Color::rgb(1.0, 0.54, 0.24));
    context.beginPath();
    context.addEllipse({centre - 24, centre - 24, 48, 48});
    context.fillPath();
    const double spark = 8 + 3 * phase;
    context.setFillColor(platform::Color::white());
    context.beginPath();
    context.addEllipse({centre - spark, centre - spark, 2 * spark, 2 * spark});
    context.fillPath();
    return context.image();
}

}

std::vector<std::shared_ptr<const platform::Image>> activityButtonFrames()
{
    std::vector<std::shared_ptr<const platform::Image>> frames;
    frames.reserve(kActivityFrameCount);
    for (int i = 0; i < kActivityFrameCount; ++i) {
        auto frame = bundleImageNamed("ac_click_" + std::to_string(i));
        frames.push_back(frame ? frame : drawnActivityFrame(i));
    }
    return frames;
}

}
