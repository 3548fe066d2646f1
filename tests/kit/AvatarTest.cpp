/*
 * Checks the picture made for a name: a background colour chosen from the name's UTF-8 bytes, a
 * short text cut from its end or start, and the painted tile. The colour and text rules are tested
 * first without drawing, then the pixels, and last the lookup order, in which a bundled image
 * comes before a generated tile.
 */
#include "kit/BgColorManager.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

#include "platform/graphics/Screen.h"

#include <gtest/gtest.h>

using vq::BgColorManager;

namespace {

TEST(Avatar, ColourIndexAndText)
{
    const struct {
        const char* name;
        std::size_t index;
        const char* text;
    } cases[] = {
        {"ab", 15, "ab"},
        {"Tom", 4, "To"},
        {"王", 0, "王"},             // E7 8E 8B: 480
        {"王小明", 0, "小明"},
        {"Amy李", 0, "y李"},
        {"一一一", 0, "一一"},       // U+4E00 is outside the range
        {"鿿鿿鿿", 0, "鿿鿿"},       // so is U+9FFF
        {"李😀", 0, "😀"},          // three units: the last two are the whole emoji
        {"张😀三", 0, "😀三"},      // the cut would fall inside the pair: whole character
        {"😀bc", 0, "😀"},
    };
    const auto& manager = BgColorManager::sharedBgColor();
    for (const auto& c : cases) {
        std::size_t sum = 0;
        for (const char byte : std::string(c.name))
            sum += static_cast<unsigned char>(byte);
        EXPECT_EQ(manager.colorIndex(c.name), sum % 30) << c.name;
        EXPECT_EQ(BgColorManager::tileText(c.name), c.text) << c.name;
    }
    // Worked by hand: 97 + 98 = 195, and 195 % 30 = 15.
    EXPECT_EQ(manager.colorIndex("ab"), 15u);
    EXPECT_EQ(manager.color()[manager.colorIndex("ab")], "ed8aa6");
    EXPECT_EQ(manager.color()[manager.colorIndex("Tom")], "f97c94");
    EXPECT_EQ(manager.color().size(), 30u);
}

TEST(Avatar, TilePaintsColourAndWhiteText)
{
    platform::Screen::main().reset();
    const auto tile = vq::imageWithName("Tom");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->size(), (platform::Size{100, 100}));
    EXPECT_EQ(tile->pixelWidth(), 200);
    const auto corner = tile->pixel(1, 1);
    const auto expected = *vq::colorWithHexString("f97c94");
    EXPECT_NEAR(corner.red, expected.red, 0.01);
    EXPECT_NEAR(corner.green, expected.green, 0.01);
    // The tile's red, f97c94, has green near 0.49, so background pixels in this middle area cannot
    // count as white.
    int white = 0;
    for (int y = 60; y < 140; ++y) {
        for (int x = 40; x < 160; ++x) {
            const auto p = tile->pixel(x, y);
            white += p.red > 0.95 && p.green > 0.95 && p.blue > 0.95;
        }
    }
    EXPECT_GT(white, 100);

    const auto empty = BgColorManager::sharedBgColor().getBgImage(std::nullopt, platform::Size{40, 30});
    EXPECT_EQ(empty->size(), (platform::Size{40, 30}));
    // At two pixels per point this is the centre, where text would sit. Red f4 is about 0.957, so
    // white at 1.0 would fail.
    EXPECT_NEAR(empty->pixel(40, 30).red, vq::colorWithHexString("f4a739")->red, 0.01);
}

TEST(Avatar, BundleImagesWinOverTiles)
{
    const auto icon = vq::bundleImageNamed("hub_success_icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(vq::imageWithName("hub_success_icon")->size(), icon->size());
    EXPECT_FALSE(vq::bundleImageNamed("../Info"));
    EXPECT_FALSE(vq::bundleImageNamed("no_such_image"));
    // A name with no bundled image still gets a picture, the 100 by 100 tile.
    EXPECT_EQ(vq::imageWithName("no_such_image")->size(), (platform::Size{100, 100}));
}

}
