/*
 * Scales design lengths by the kind and size of the main screen: 90 gives 45, 36 or 30 for the
 * divisors 2, 2.5 and 3.
 */
#include "core/util/Helpers.h"

#include "platform/graphics/Screen.h"

#include <algorithm>

namespace vq {

double scaledLength(double x)
{
    auto& screen = platform::Screen::main();
    auto size = screen.size();
    // Taking the longer side makes the result independent of rotation.
    double longer = std::max(size.width, size.height);
    bool phone = screen.idiom() == platform::UserInterfaceIdiom::Phone;
    if (phone && longer == 736)
        return x * 0.5;
    if (!phone)
        return x / 3;
    if (longer == 667)
        return x / 2.5;
    return x / 3;
}

}
