/*
 * Draws small scenes into an ImageContext and reads single pixels back to check fills, clipping,
 * blending, layers, strokes, text and images. Drawing is given in points while pixels are read in
 * device units, so a context at scale 2 has twice as many pixels each way. Sample points are
 * mostly kept away from edges, and colours are compared with a tolerance because stored pixels are
 * rounded. The last tests feed invalid numbers and unbalanced calls, after which the context must
 * still draw.
 */
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/TextMeasure.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

using namespace platform;

namespace {

// The default tolerance of 0.02 is about five steps of an eight-bit channel, enough for rounding
// but not for a wrong colour.
bool near(Color a, Color b, double tolerance = 0.02)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
        && std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// The area is in points and is scaled to pixels, with its far edges left out. A pixel counts as
// ink when some channel is more than 0.1 away from the background, so very faint smoothing is
// ignored.
int inkPixels(const Image& image, Rect area, Color background)
{
    int count = 0;
    for (int y = int(area.minY() * image.scale()); y < int(area.maxY() * image.scale()); ++y)
        for (int x = int(area.minX() * image.scale()); x < int(area.maxX() * image.scale()); ++x)
            count += near(image.pixel(x, y), background, 0.1) ? 0 : 1;
    return count;
}

TEST(GraphicsContext, ImageContextWorksInPointsAtItsScale)
{
    ImageContext ctx({10, 5}, 2);
    ctx.fillRect({0, 0, 5, 5}, Color::rgb(1, 0, 0));
    const auto image = ctx.image();
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->size(), (Size{10, 5}));
    // Five points at scale 2 cover pixels 0 to 9, so 9 is the last red column and 10 the first
    // clear one.
    EXPECT_TRUE(near(image->pixel(9, 9), Color::rgb(1, 0, 0)));
    EXPECT_TRUE(near(image->pixel(10, 9), Color::clear()));

    // The snapshot does not change when drawing goes on.
    ctx.fillRect({0, 0, 10, 5}, Color::white());
    EXPECT_TRUE(near(image->pixel(15, 5), Color::clear()));
}

// A finished context's image, taken without a copy, is the snapshot's pixels and draws the same.
TEST(GraphicsContext, ATakenImageIsTheSnapshot)
{
    ImageContext ctx({10, 5}, 2);
    ctx.fillRect({0, 0, 5, 5}, Color::rgb(1, 0, 0));
    // The copy has to be made first, because takeImage uses the context up.
    const auto copy = ctx.image();
    const auto taken = std::move(ctx).takeImage();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->pixelWidth(), 20);
    EXPECT_EQ(taken->size(), (Size{10, 5}));
    for (const auto& image : {copy, taken}) {
        ImageContext drawn({10, 5}, 1);
        drawn.drawImage(*image, Rect(0, 0, 10, 5));
        const auto shown = drawn.image();
        // Drawn at scale 1, the edge between red and clear lies at x = 5. Samples at 4 and 6 avoid
        // depending on how that edge is smoothed.
        EXPECT_TRUE(near(shown->pixel(4, 2), Color::rgb(1, 0, 0)));
        EXPECT_TRUE(near(shown->pixel(6, 2), Color::clear()));
    }
}

TEST(GraphicsContext, ClearBlendPunchesAHole)
{
    ImageContext ctx({10, 10});
    ctx.fillRect({0, 0, 10, 10}, Color::white());
    // In this mode the shape's colour does not matter: black paint takes the white away and leaves
    // transparency.
    ctx.setBlendMode(BlendMode::Clear);
    ctx.fill(Path::ellipse({2, 2, 6, 6}), Color::black());
    const auto image = ctx.image();
    EXPECT_TRUE(near(image->pixel(5, 5), Color::clear()));
    EXPECT_TRUE(near(image->pixel(0, 0), Color::white()));
}

TEST(GraphicsContext, SaveRestoreScopesClipTransformAndAlpha)
{
    ImageContext ctx({20, 20});
    ctx.save();
    ctx.clipToRect({0, 0, 10, 10});
    // The clip was set before the translation, so it stays at 0 to 10 while the fill moves to 5 to
    // 25. Only 5 to 10 is painted, which is why x = 2 and x = 12 stay clear.
    ctx.translate(5, 0);
    ctx.setAlpha(0.5);
    ctx.fillRect({0, 0, 20, 20}, Color::black());
    ctx.restore();
    EXPECT_TRUE(ctx.transform().isIdentity());
    EXPECT_EQ(ctx.alpha(), 1);
    ctx.fillRect({15, 15, 5, 5}, Color::black());

    const auto image = ctx.image();
    EXPECT_TRUE(near(image->pixel(2, 2), Color::clear()));          // left of the translation
    EXPECT_TRUE(near(image->pixel(7, 7), Color::black().withAlpha(0.5)));
    EXPECT_TRUE(near(image->pixel(12, 12), Color::clear()));        // outside the clip
    EXPECT_TRUE(near(image->pixel(17, 17), Color::black()));        // after restore
}

TEST(GraphicsContext, TransparencyLayerCompositesOnce)
{
    ImageContext ctx({10, 10});
    ctx.beginTransparencyLayer();
    ctx.fillRect({0, 0, 10, 10}, Color::rgb(1, 0, 0));
    ctx.fillRect({0, 0, 10, 10}, Color::rgb(0, 0, 1)); // overlapping: only the top one shows
    // The alpha applies to the finished layer. Applied to each fill instead, it would let red show
    // through the blue.
    ctx.endTransparencyLayer(0.5);
    EXPECT_TRUE(near(ctx.image()->pixel(5, 5), Color::rgb(0, 0, 1, 0.5)));
}

TEST(GraphicsContext, StrokesWithDashesAndArcs)
{
    ImageContext ctx({40, 40});
    ctx.setLineWidth(4);
    ctx.setLineDash({4, 4});
    // Dashes cover 0 to 4 and gaps 4 to 8. Round or square caps would add half the line width, 2,
    // at each end and reach into the gap at pixel 5.
    ctx.setLineCap(LineCap::Butt);
    ctx.beginPath();
    ctx.moveTo({0, 2});
    ctx.lineTo({40, 2});
    ctx.setStrokeColor(Color::black());
    ctx.strokePath();
    const auto dashed = ctx.image();
    EXPECT_TRUE(near(dashed->pixel(1, 2), Color::black()));
    EXPECT_TRUE(near(dashed->pixel(5, 2), Color::clear()));

    // An empty pattern returns to solid lines; otherwise the ring would be dashed as well.
    ctx.setLineDash({});
    Path ring;
    ring.arc({20, 20}, 10, 0, 2 * std::numbers::pi);
    ctx.stroke(ring, Color::rgb(0, 1, 0));
    const auto image = ctx.image();
    // The ring has radius 10 and the line is still 4 wide, so it covers distances 8 to 12 from the
    // centre, and the centre itself stays empty.
    EXPECT_TRUE(near(image->pixel(30, 20), Color::rgb(0, 1, 0)));
    EXPECT_TRUE(near(image->pixel(20, 20), Color::clear()));
}

TEST(GraphicsContext, ChineseTextLeavesInkInsideItsMeasuredBox)
{
    TextStyle style;
    style.font = Font::systemFont(20);
    style.color = Color::black();
    const std::string text = "你好，幼儿园";
    const Size size = TextMeasure::size(text, style);

    ImageContext ctx({200, 60}, 2);
    ctx.fillRect({0, 0, 200, 60}, Color::white());
    ctx.drawText(text, Rect{10, 10, 180, 40}, style);
    const auto image = ctx.image();
    // The measured size placed at the origin of the drawing rectangle, which is wider than the
    // text.
    const Rect box{10, 10, size.width, size.height};
    EXPECT_GT(inkPixels(*image, box, Color::white()), 500);
    // The strip starts 2 points past the measured width, leaving room for smoothed edges, and runs
    // to the image's right side over its full height. Ink there would mean that the text was
    // measured too narrow.
    EXPECT_EQ(inkPixels(*image, {box.maxX() + 2, 0, 200 - box.maxX() - 2, 60}, Color::white()), 0);
}

TEST(GraphicsContext, CentredTextStartsFurtherRight)
{
    TextStyle style;
    style.font = Font::systemFont(14);
    ImageContext left({200, 20});
    left.drawText("abc", Rect{0, 0, 200, 20}, style);
    // Set only after the left-aligned drawing, so both pictures differ in nothing but the
    // alignment.
    style.alignment = TextAlignment::Center;
    ImageContext centred({200, 20});
    centred.drawText("abc", Rect{0, 0, 200, 20}, style);
    EXPECT_GT(inkPixels(*left.image(), {0, 0, 50, 20}, Color::clear()), 0);
    EXPECT_EQ(inkPixels(*centred.image(), {0, 0, 50, 20}, Color::clear()), 0);
}

}

namespace {

// Inputs cairo would answer by disabling the whole context must leave later drawing working.
TEST(GraphicsContext, BadInputsDoNotStopLaterDrawing)
{
    ImageContext ctx({10, 10});
    ctx.save();
    // A zero scale cannot be inverted. Cairo answers such a matrix with an error that sticks to
    // the context and turns later drawing into nothing, so it must not get through.
    ctx.scale(0, 0);
    ctx.fillRect({0, 0, 10, 10}, Color::rgb(1, 0, 0)); // collapses to nothing
    ctx.concat({std::nan(""), 0, 0, 1, 0, 0});
    ctx.restore();
    ctx.restore(); // unbalanced
    ctx.endTransparencyLayer(0.5); // unmatched
    // Cairo also refuses patterns that are all zero or hold a negative length. The stroke below
    // must still come out, with its left edge black at pixel 1.
    ctx.setLineDash({0, 0});
    ctx.setLineDash({-1, 2});
    ctx.setLineWidth(-3);
    ctx.setLineWidth(2);
    ctx.stroke(Path::rect({1, 1, 8, 8}), Color::black());
    ctx.fillRect({4, 4, 2, 2}, Color::rgb(0, 0, 1));

    EXPECT_EQ(cairo_status(ctx.cairo()), CAIRO_STATUS_SUCCESS);
    const auto image = ctx.image();
    EXPECT_TRUE(near(image->pixel(1, 5), Color::black()));
    EXPECT_TRUE(near(image->pixel(5, 5), Color::rgb(0, 0, 1)));
    EXPECT_TRUE(near(image->pixel(3, 3), Color::clear()));
}

TEST(GraphicsContext, DegenerateSizesGiveAOnePixelImage)
{
    // Each bad number serves as width, height and scale at once, and the size must fall back to
    // one pixel instead of reaching cairo as zero, negative or endless.
    for (double bad : {0.0, -5.0, std::nan(""), double(INFINITY)}) {
        ImageContext ctx({bad, bad}, bad);
        EXPECT_EQ(ctx.image()->pixelWidth(), 1) << bad;
        EXPECT_EQ(Image::solid(Color::white(), {bad, bad}, bad)->pixelHeight(), 1) << bad;
    }
}

}
