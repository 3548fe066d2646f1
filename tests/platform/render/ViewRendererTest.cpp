/*
 * Builds small view trees by hand, renders them to images and checks chosen pixels, so each test
 * states a drawing rule as a colour at a point. Most trees are solid boxes from box(), rendered at
 * scale 1 so that a point is a pixel, then read through at() and compared with nearColor(). Text
 * can't be checked at a single pixel, so those tests count dark pixels inside a band instead. The
 * window test goes through a PNG file and back, and the last test checks that layout runs before
 * drawing.
 */
#include "platform/graphics/Screen.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

using namespace platform;
using platform::ui::View;

namespace {

const Color kRed = Color::rgb(1, 0, 0);
const Color kBlue = Color::rgb(0, 0, 1);
const Color kGreen = Color::rgb(0, 1, 0);

// Allows less than 0.02 per channel, about five steps of an 8-bit value (0.02 × 255 = 5.1), which
// absorbs rounding and blending. Alpha is compared too, so a transparent pixel never passes for an
// opaque one.
bool nearColor(Color a, Color b)
{
    return std::abs(a.red - b.red) < 0.02 && std::abs(a.green - b.green) < 0.02 && std::abs(a.blue - b.blue) < 0.02
        && std::abs(a.alpha - b.alpha) < 0.02;
}

// The colour at a point (in points) of an image rendered at scale 1.
Color at(const Image& image, double x, double y)
{
    // Scales points to pixels and drops the fraction: at scale 1 the point (20, 0.5) reads row 0,
    // and at scale 3 the point (10, 10) reads pixel (30, 30).
    return image.pixel(int(x * image.scale()), int(y * image.scale()));
}

// The frame is in the coordinates of the view the box is later added to. Tests use a clear box as
// root, so that places where nothing is drawn stay transparent and can be told from painted ones.
std::shared_ptr<View> box(Rect frame, Color color)
{
    auto view = View::make(frame);
    view->setBackgroundColor(color);
    return view;
}

TEST(ViewRenderer, PngOfAWindowHasTheScreenSizeAndChineseInk)
{
    auto window = ui::Window::make();
    window->setBackgroundColor(Color::white());
    auto label = ui::Label::make("欢迎使用家园共育", Font::boldSystemFont(24));
    label->setTextColor(Color::black());
    label->setFrame({20, 100, 335, 40});
    window->addSubview(label);
    auto hidden = ui::Label::make("不应出现", Font::systemFont(24));
    hidden->setFrame({20, 200, 335, 40});
    hidden->setHidden(true);
    window->addSubview(hidden);
    window->makeKeyAndVisible();

    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    const auto path = std::filesystem::temp_directory_path() / ("vq-render-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(renderToPng(*window, path.string()));
    const auto image = Image::fromFile(path.string());
    // Removed before the next assertion, which would end the test early and leave the file behind
    // if the image could not be read.
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    // The window is 375 by 667 points and is drawn at 2 pixels per point, hence 750 by 1334. The
    // factor 2 in the ink counter below rests on the same scale.
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 1334);

    // Counts the pixels that differ from the white background. The area is given in points and
    // doubled, so {20, 100, 335, 40} covers 670 × 80 = 53600 pixels, of which the title must
    // colour more than 2000.
    auto ink = [&](Rect area) {
        int count = 0;
        for (int y = int(area.minY() * 2); y < int(area.maxY() * 2); ++y)
            for (int x = int(area.minX() * 2); x < int(area.maxX() * 2); ++x)
                count += nearColor(image->pixel(x, y), Color::white()) ? 0 : 1;
        return count;
    };
    EXPECT_TRUE(nearColor(image->pixel(0, 0), Color::white()));
    EXPECT_GT(ink({20, 100, 335, 40}), 2000);
    // The hidden label has a frame as large as the visible one, so any ink here would mean that
    // hidden views are drawn.
    EXPECT_EQ(ink({20, 200, 335, 40}), 0);
    // A folder that does not exist makes the write fail, which has to come back as false.
    EXPECT_FALSE(renderToPng(*window, "/nonexistent-dir/x.png"));
}

// The group is composed first and faded afterwards: blue covers red completely, then the result is
// halved to blue at 0.5. Fading each child separately would let red shine through and give an
// alpha of 0.75 (0.5 + 0.5 × 0.5).
TEST(ViewRenderer, AlphaAppliesToTheWholeGroup)
{
    auto root = box({0, 0, 20, 20}, Color::clear());
    auto group = box({0, 0, 20, 20}, Color::clear());
    group->setAlpha(0.5);
    group->addSubview(box({0, 0, 20, 20}, kRed));
    group->addSubview(box({0, 0, 20, 20}, kBlue));
    root->addSubview(group);
    auto faint = box({0, 0, 20, 20}, kGreen);
    // At 0.005 this topmost box can shift a channel by no more than about 0.005, well inside
    // nearColor's tolerance, so the blue underneath still decides the result.
    faint->setAlpha(0.005);
    root->addSubview(faint);

    const auto image = ViewRenderer::render(*root, 1);
    EXPECT_TRUE(nearColor(at(*image, 10, 10), kBlue.withAlpha(0.5)));
}

// Both parents are 10 by 10 and hold a 20 by 20 child. The point (15, 15) lies in the red child
// but outside its clipping parent, so it stays clear; (35, 15) lies outside the open parent, which
// ends at x = 30, yet shows the blue child.
TEST(ViewRenderer, ClipsSubviewsOnlyWhenAsked)
{
    auto root = box({0, 0, 40, 20}, Color::clear());
    auto clipping = box({0, 0, 10, 10}, Color::clear());
    clipping->setClipsToBounds(true);
    clipping->addSubview(box({0, 0, 20, 20}, kRed));
    auto open = box({20, 0, 10, 10}, Color::clear());
    open->addSubview(box({0, 0, 20, 20}, kBlue));
    root->addSubview(clipping);
    root->addSubview(open);

    const auto image = ViewRenderer::render(*root, 1);
    EXPECT_TRUE(nearColor(at(*image, 5, 5), kRed));
    EXPECT_TRUE(nearColor(at(*image, 15, 15), Color::clear()));
    EXPECT_TRUE(nearColor(at(*image, 35, 15), kBlue));
}

TEST(ViewRenderer, TransformTurnsAboutTheCentre)
{
    auto root = box({0, 0, 100, 100}, Color::clear());
    auto bar = box({45, 30, 10, 40}, kRed); // a vertical bar centred at (50, 50)
    // The scale acts along the bar's own axes before the turn, so its length grows to 40 × 1.5 =
    // 60 and then lies flat, from x = 20 to 80 and y = 45 to 55. Scaling after the turn would
    // leave it 40 long, from x = 30 to 70, and the point (22, 50) would miss it.
    bar->setTransform(AffineTransform::rotation(std::numbers::pi / 2).scaledBy(1, 1.5));
    root->addSubview(bar);

    const auto image = ViewRenderer::render(*root, 1);
    EXPECT_TRUE(nearColor(at(*image, 50, 50), kRed));
    EXPECT_TRUE(nearColor(at(*image, 22, 50), kRed)); // now horizontal and 60 long
    // The upright bar reached from y = 30 to 70 and covered this point; the turned one must not.
    EXPECT_TRUE(nearColor(at(*image, 50, 35), Color::clear()));
}

TEST(ViewRenderer, BoundsOriginScrollsTheContent)
{
    auto root = box({0, 0, 20, 20}, Color::clear());
    root->addSubview(box({0, 20, 20, 20}, kRed));
    // Moving the bounds origin down by 20 moves the content up by 20: the red child at y = 20 to
    // 40 then fills the visible 0 to 20.
    root->setBounds({0, 20, 20, 20});
    const auto image = ViewRenderer::render(*root, 1);
    EXPECT_TRUE(nearColor(at(*image, 10, 10), kRed));
}

TEST(ViewRenderer, RoundedCornersAndBorderOverSubviews)
{
    auto root = box({0, 0, 40, 40}, Color::clear());
    auto card = box({0, 0, 40, 40}, kBlue);
    card->setCornerRadius(10);
    card->setBorderWidth(2);
    card->setBorderColor(kRed);
    card->addSubview(box({0, 0, 40, 40}, kGreen)); // unclipped, so it also fills the corners
    root->addSubview(card);
    // The corner is checked on a box without subviews, because the unclipped green child fills the
    // corners of the card. With radius 10 the middle of pixel (0, 0) is about 13.4 from the arc's
    // centre at (10, 10), so it falls outside the shape.
    auto plain = box({0, 0, 40, 40}, kBlue);
    plain->setCornerRadius(10);

    const auto image = ViewRenderer::render(*root, 1);
    EXPECT_TRUE(nearColor(at(*image, 20, 0.5), kRed)); // the border is above the subview
    EXPECT_TRUE(nearColor(at(*image, 20, 20), kGreen));
    const auto rounded = ViewRenderer::render(*plain, 1);
    EXPECT_TRUE(nearColor(at(*rounded, 0, 0), Color::clear()));
    EXPECT_TRUE(nearColor(at(*rounded, 20, 20), kBlue));
}

TEST(ViewRenderer, ImageViewsAndOwnDrawingStayInTheirBounds)
{
    auto root = box({0, 0, 40, 20}, Color::clear());
    auto imageView = ui::ImageView::make(Image::solid(kRed, {4, 4}));
    imageView->setFrame({0, 0, 20, 20});
    root->addSubview(imageView);

    // Without a scale argument, render() takes the main screen's: 40 points × 3 = 120 pixels,
    // while the image's size stays in points. The screen is shared by the whole process, so it is
    // reset before any expectation is checked.
    Screen::main().setScale(3);
    const auto image = ViewRenderer::render(*root);
    Screen::main().reset();
    EXPECT_EQ(image->pixelWidth(), 120);
    EXPECT_EQ(image->size(), (Size{40, 20}));
    EXPECT_TRUE(nearColor(at(*image, 10, 10), kRed));
    EXPECT_TRUE(nearColor(at(*image, 30, 10), Color::clear()));
}


// Pixels of ink (darker than mid grey) in a band of an image rendered at scale 1, in points.
int inkIn(const Image& image, Rect band)
{
    // The band's far edges are excluded, so two bands that touch share no row. Transparent pixels
    // are left out by the alpha test, and red alone is enough to tell black text from a white
    // page.
    int count = 0;
    for (int y = int(band.minY()); y < int(band.maxY()); ++y)
        for (int x = int(band.minX()); x < int(band.maxX()); ++x) {
            const Color c = at(image, x, y);
            count += c.alpha > 0.5 && c.red < 0.5 ? 1 : 0;
        }
    return count;
}

// A line of text is taller than its font's size: in a frame as high as the font, the glyphs
// stand out above and below it, drawn whole unless the view clips to its bounds.
TEST(ViewRenderer, TextInAFrameAsHighAsItsFontIsDrawnWhole)
{
    struct Case {
        std::string name;
        double size;
        bool button;
        bool clips;
    };
    // The three cases cover a label, a button's title and a clipping label. Each text ends in
    // "gjpy", whose descenders reach below the baseline and so give ink under the frame when
    // nothing cuts it off.
    for (const Case& c : {Case{"家庭活动gjpy", 15, false, false}, Case{"发布失败,点击重发gjpy", 13, true, false},
                          Case{"全文gjpy", 15, false, true}}) {
        auto root = box({0, 0, 200, 60}, Color::white());
        const Rect frame{10, 20, 180, c.size};
        std::shared_ptr<View> shown;
        if (c.button) {
            auto button = ui::Button::make(frame);
            button->setTitle(c.name);
            button->setTitleColor(Color::black());
            button->titleLabel()->setFont(Font::systemFont(c.size));
            shown = button;
        } else {
            auto label = ui::Label::make(c.name, Font::systemFont(c.size));
            label->setFrame(frame);
            label->setTextColor(Color::black());
            shown = label;
        }
        shown->setClipsToBounds(c.clips);
        root->addSubview(shown);
        const auto image = ViewRenderer::render(*root, 1);
        EXPECT_GT(inkIn(*image, frame), 0) << c.name;
        // Looks at the six rows just under the frame: with size 15 the frame covers y = 20 to 35
        // and the band 35 to 41. The same band must hold ink or be empty, depending on the
        // clipping.
        const int below = inkIn(*image, {frame.minX(), frame.maxY(), frame.width(), 6});
        if (c.clips) {
            EXPECT_EQ(below, 0) << c.name << ": a view that clips to its bounds still clips";
        } else {
            EXPECT_GT(below, 0) << c.name << ": the descenders below the frame's bottom edge are drawn";
        }
    }
}

// Lines past those that fit the label's height are not shown, in the frame or out of it. Two
// lines of this font fit 40 points by their glyphs, though their boxes take 43.
TEST(ViewRenderer, ALabelShowsOnlyTheLinesThatFitItsHeight)
{
    auto root = box({0, 0, 200, 100}, Color::white());
    auto label = ui::Label::make("第一行\n第二行\n第三行", Font::systemFont(15));
    // Zero lifts the limit on the number of lines, so the third line can be dropped for lack of
    // height alone.
    label->setNumberOfLines(0);
    label->setTextColor(Color::black());
    label->setFrame({10, 30, 180, 40});
    root->addSubview(label);
    const auto image = ViewRenderer::render(*root, 1);
    // The bands follow the frame, which covers y = 30 to 70: one 20-point half for each line, then
    // all of the image below the frame and all of it above.
    EXPECT_GT(inkIn(*image, {10, 30, 180, 20}), 0) << "the first line";
    EXPECT_GT(inkIn(*image, {10, 50, 180, 20}), 0) << "the second line";
    EXPECT_EQ(inkIn(*image, {10, 70, 180, 30}), 0) << "no third line below the frame";
    EXPECT_EQ(inkIn(*image, {10, 0, 180, 30}), 0) << "nothing above it";
    const Rect lines = label->textRect();
    // Two line boxes take about 43 points and three would take over 60, so 45 separates the two
    // outcomes.
    EXPECT_LT(lines.height(), 45) << "two lines, not three";
}
}

namespace {

// Places its red half only in layoutSubviews(); until then the child has an empty frame and
// nothing red can appear. With bounds of 20 by 10 the child gets {10, 0, 10, 10}. The member's
// initializer runs before the constructor's body, so the child exists when it is added.
class SplitView : public View {
public:
    SplitView() : View({0, 0, 20, 10}) { addSubview(m_right); }
    void layoutSubviews() override { m_right->setFrame({bounds().width() / 2, 0, bounds().width() / 2, bounds().height()}); }

private:
    std::shared_ptr<View> m_right = box({}, kRed);
};

TEST(ViewRenderer, RenderingRunsPendingLayoutFirst)
{
    auto view = std::make_shared<SplitView>();
    // The test never lays the view out itself, so red at (15, 5) can come only from a layout done
    // by render(). The left half has no background and stays clear.
    view->setNeedsLayout();
    const auto image = ViewRenderer::render(*view, 1);
    EXPECT_TRUE(nearColor(at(*image, 15, 5), kRed));
    EXPECT_TRUE(nearColor(at(*image, 5, 5), Color::clear()));
}

}
