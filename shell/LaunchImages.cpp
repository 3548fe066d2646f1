/*
 * Turns a picture name into a bundle file name for the current screen and loads that file;
 * LaunchImageView calls this from a background queue.
 */
#include "shell/LaunchImages.h"

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Screen.h"

#include <algorithm>

namespace vq {

int launchImageScale()
{
    const auto& screen = platform::Screen::main();
    const int scale = static_cast<int>(screen.scale());
    if (screen.idiom() != platform::UserInterfaceIdiom::Phone)
        return scale;
    const auto size = screen.size();
    // Taking the longer side gives the same answer in both orientations: a 320 by 480 phone gets
    // 1, a 320 by 568 phone keeps its screen's scale.
    return std::max(size.width, size.height) < 568 ? 1 : scale;
}

std::shared_ptr<const platform::Image> launchImageNamed(const std::string& name)
{
    const auto file = name + "@" + std::to_string(launchImageScale()) + "x";
    const auto path = platform::Bundle::mainBundle().pathForResource(file, "png");
    return path ? platform::Image::fromFile(path->string()) : nullptr;
}

}
