/*
 * Exercises image encoding, decoding, file loading and stretching by building small pictures in
 * memory and reading single pixels back. Sources come from a colour gradient, solid fills or a
 * drawing context, then pass through JPEG or PNG bytes, a file, or a second context. Sizes are
 * checked both in pixels and in points, which differ by the image's scale. Colours are compared
 * within a tolerance, since encoding and 8-bit channels round them.
 */
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageContext.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Paints flat columns 8 pixels wide, so a sample inside a column is far from a colour edge. With w
// = 64, pixel x = 20 lies in the column starting at 16 and reads about (0.25, 0.5, 0.75).
std::shared_ptr<const Image> gradient(int w, int h)
{
    ImageContext ctx({double(w), double(h)}, 1, true);
    for (int x = 0; x < w; x += 8)
        ctx.fillRect({double(x), 0, 8, double(h)}, Color::rgb(x / double(w), 0.5, 1 - x / double(w)));
    return ctx.image();
}

// The largest difference of the three colour channels. Alpha is left out, so tests that care about
// it check it separately.
double distance(Color a, Color b)
{
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

TEST(Image, JpegRoundTripKeepsSizeAndColours)
{
    const auto source = gradient(64, 48);
    const auto good = source->jpegData(0.9);
    const auto poor = source->jpegData(0.1);
    ASSERT_FALSE(good.empty());
    EXPECT_LT(poor.size(), good.size());

    // Scale 2 halves the size in points, 64x48 to 32x24, while pixel() still counts pixels.
    const auto decoded = Image::decode(good, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 64);
    EXPECT_EQ(decoded->pixelHeight(), 48);
    EXPECT_EQ(decoded->size(), (Size{32, 24}));
    EXPECT_LT(distance(decoded->pixel(20, 20), source->pixel(20, 20)), 0.06);
    EXPECT_EQ(decoded->pixel(20, 20).alpha, 1);
}

TEST(Image, PngRoundTripKeepsAlpha)
{
    const auto source = Image::solid(Color::rgb(1, 0, 0, 0.5), {3, 2}, 2);
    EXPECT_EQ(source->size(), (Size{3, 2}));
    const auto decoded = Image::decode(source->pngData());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 6);
    EXPECT_NEAR(decoded->pixel(1, 1).alpha, 0.5, 0.01);
    // Red stays near 1 at half alpha because pixel() gives straight colour; a premultiplied value
    // would read 0.5.
    EXPECT_NEAR(decoded->pixel(1, 1).red, 1, 0.01);
}

TEST(Image, OpaquePngDecodesAsOpaqueArgb32)
{
    const auto source = gradient(40, 8);
    const auto decoded = Image::decode(source->pngData());
    ASSERT_TRUE(decoded);
    // Cairo leaves the top byte of RGB24 pixels unused, so alpha can only be relied on in ARGB32,
    // even for an opaque picture.
    EXPECT_EQ(cairo_image_surface_get_format(decoded->surface()), CAIRO_FORMAT_ARGB32);
    for (int x : {0, 17, 39}) {
        EXPECT_EQ(decoded->pixel(x, 3).alpha, 1) << x;
        EXPECT_LT(distance(decoded->pixel(x, 3), source->pixel(x, 3)), 0.01) << x;
    }
    // Drawn over a clear canvas, the picture keeps its colours and covers it.
    ImageContext ctx({40, 8}, 1, false);
    ctx.drawImage(*decoded, {0, 0, 40, 8});
    const auto painted = ctx.image();
    EXPECT_EQ(painted->pixel(20, 4).alpha, 1);
    EXPECT_LT(distance(painted->pixel(20, 4), source->pixel(20, 4)), 0.01);
}

TEST(Image, CorruptOrForeignBytesFailCleanly)
{
    const auto png = Image::solid(Color::white(), {8, 8})->pngData();
    const auto jpeg = Image::solid(Color::white(), {8, 8})->jpegData(0.7);
    const std::vector<std::vector<unsigned char>> cases = {
        {},
        {0x89, 'P', 'N', 'G'},
        {std::begin("GIF89a"), std::end("GIF89a")},
        std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2),
        std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + 20),
        {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x03},
    };
    // The streamed byte count tells which case failed.
    for (const auto& bytes : cases)
        EXPECT_EQ(Image::decode(bytes), nullptr) << bytes.size();
}

TEST(Image, FileScaleComesFromTheName)
{
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("vq-image-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = (dir / "icon@2x.png").string();
    ASSERT_TRUE(Image::solid(Color::black(), {10, 6})->writePng(path));
    const auto image = Image::fromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size{5, 3}));
    EXPECT_EQ(Image::fromFile((dir / "missing.png").string()), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(Image, StretchableCapsFollowThePlatformRule)
{
    const auto image = Image::solid(Color::white(), {20, 10});
    const auto caps = image->stretchable(10, 5)->capInsets();
    // One point is left to stretch: bottom is 10 - 5 - 1 = 4 and right is 20 - 10 - 1 = 9.
    EXPECT_EQ(caps, (EdgeInsets{5, 10, 4, 9}));
    EXPECT_FALSE(image->isStretchable());
    // Zero caps mean no insets at all; the subtraction above would have given 9 and 19.
    EXPECT_EQ(image->stretchable(0, 0)->capInsets(), EdgeInsets{});
}

TEST(Image, StretchableDrawsCornersUnscaled)
{
    // A 3x3 image: red corners, blue everything else; stretched to 30x30 the corners stay 1x1.
    ImageContext source({3, 3});
    source.fillRect({0, 0, 3, 3}, Color::rgb(0, 0, 1));
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}})
        source.fillRect({double(x), double(y), 1, 1}, Color::rgb(1, 0, 0));
    const auto nine = source.image()->stretchable(1, 1);

    ImageContext target({30, 30});
    target.drawImage(*nine, Rect{0, 0, 30, 30});
    const auto out = target.image();
    EXPECT_LT(distance(out->pixel(0, 0), Color::rgb(1, 0, 0)), 0.01);
    EXPECT_LT(distance(out->pixel(29, 29), Color::rgb(1, 0, 0)), 0.01);
    // Plain scaling would make each corner 10 pixels wide and turn this pixel red.
    EXPECT_LT(distance(out->pixel(2, 0), Color::rgb(0, 0, 1)), 0.01);
    EXPECT_LT(distance(out->pixel(15, 15), Color::rgb(0, 0, 1)), 0.01);
}

}
