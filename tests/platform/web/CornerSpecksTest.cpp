#include "platform/web/CornerSpecks.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::web::isCornerSpeck;

namespace {

struct Pixels {
    std::uint32_t shown;
    std::uint32_t beside;
    bool speck;
};

// The engine's speck is the colour beside it under black at 38 of 255, or white on a dark page;
// anything else in the left column is the page's own.
TEST(CornerSpecks, APixelIsASpeckOnlyWhenItIsItsNeighbourUnderTheEnginesBorder)
{
    const Pixels cases[] = {
        {0xffcfd0d2, 0xfff4f5f7, true},   // the discover page's ground
        {0xffd9d9d9, 0xffffffff, true},   // white
        {0xff6d6d6d, 0xff808080, true},   // mid grey, rounded up by the rasteriser
        {0xff00d900, 0xff00ff00, true},   // a colour, channel by channel
        {0xff414141, 0xff202020, true},   // a dark page's speck lightens
        {0xfff4f5f7, 0xfff4f5f7, false},  // the page's own ground
        {0xff000000, 0xff000000, false},  // black stays black under the speck: nothing to mend
        {0xffcfd0d2, 0xffffffff, false},  // darker, but not by the speck's share
        {0xffc0c0c0, 0xfff4f5f7, false},  // a border of the page's own
        {0x80676869, 0x80797a7b, false},  // translucent pixels are no page's painting
    };
    for (const auto& pixels : cases)
        EXPECT_EQ(isCornerSpeck(pixels.shown, pixels.beside), pixels.speck) << std::hex << pixels.shown << " beside " << pixels.beside;
}

}
