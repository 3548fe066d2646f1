// A window's frame repainted only where the view tree changed must show exactly what a whole
// repaint shows: each case paints a frame, changes the tree as a screen does, repaints in part
// and compares every pixel with a frame painted whole from the same tree.
#include "platform/graphics/GraphicsContext.h"
#include "platform/render/RetainedFrame.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace partialrepaint {

// Two pixels a point, so a frame of the screen below is 400 by 600 pixels.
constexpr double kScale = 2;
const Size kScreen{200, 300};

// Pixels that differ between two frames of the same size.
int differingPixels(const RetainedFrame& a, const RetainedFrame& b)
{
    cairo_surface_t* left = a.surface();
    cairo_surface_t* right = b.surface();
    // Cairo may hold back drawing; flushing brings the pixels in memory up to date before they are
    // read directly.
    cairo_surface_flush(left);
    cairo_surface_flush(right);
    const int width = cairo_image_surface_get_width(left), height = cairo_image_surface_get_height(left);
    // The stride counts bytes and may be more than four a pixel, so rows are stepped to on the
    // byte pointer and only then read as 32-bit pixels. The left frame's measures serve for both.
    const int stride = cairo_image_surface_get_stride(left);
    const unsigned char* l = cairo_image_surface_get_data(left);
    const unsigned char* r = cairo_image_surface_get_data(right);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        const auto* lrow = reinterpret_cast<const std::uint32_t*>(l + y * stride);
        const auto* rrow = reinterpret_cast<const std::uint32_t*>(r + y * stride);
        // The mask drops the top byte, so two pixels count as equal when their red, green and blue
        // agree.
        for (int x = 0; x < width; ++x)
            differing += (lrow[x] & 0xffffff) != (rrow[x] & 0xffffff) ? 1 : 0;
    }
    return differing;
}

// Adds up the rectangles one by one, so pixels shared by two of them count twice. An empty list
// gives 0.
long long areaOf(const std::vector<PixelRect>& rects)
{
    long long area = 0;
    for (const auto& r : rects)
        area += static_cast<long long>(r.width) * r.height;
    return area;
}

// The alpha here is the view's own, which fades its subviews too; a see-through background is made
// with the colour's alpha instead.
std::shared_ptr<View> box(Rect frame, Color color, double alpha = 1)
{
    auto view = View::make(frame);
    view->setBackgroundColor(color);
    view->setAlpha(alpha);
    return view;
}

std::shared_ptr<Label> label(Rect frame, std::string text, double points)
{
    auto shown = Label::make(std::move(text), Font::systemFont(points));
    shown->setTextColor(Color::black());
    shown->setFrame(frame);
    return shown;
}

const Color kRed = Color::rgb(0.9, 0.1, 0.1);
const Color kBlue = Color::rgb(0.1, 0.2, 0.9);
const Color kGreen = Color::rgb(0.1, 0.7, 0.3);

// One test runs many cases in a loop, so the set-up sits in beginCase, called for each case, and
// not in SetUp.
class PartialRepaint : public vqtest::MainLoopTest {
protected:
    void TearDown() override
    {
        // The window is let go before the base fixture takes down what it set up.
        endCase();
        MainLoopTest::TearDown();
    }

    // A key window with something everywhere, so a repaint of too little or too much shows,
    // on an empty loop and a fresh clock.
    void beginCase()
    {
        // Ends the case before this one while its loop and clock are still in place; on the first
        // call there is no window and little happens.
        endCase();
        loop().reset();
        clock = VirtualClock::install();
        window = Window::make({{0, 0}, kScreen});
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        window->addSubview(label({10, 250, 180, 20}, "底部的文字 stays put", 14));
        window->addSubview(box({150, 10, 40, 40}, kGreen));
    }

    void endCase()
    {
        // This switch is not part of the window and would outlast it: a case that turns live
        // animations on must not leave them on for the next.
        animations::setLive(false);
        // There is no window before the first case, nor when a case was already ended. Editing is
        // ended first because the caret case leaves a text field as first responder.
        if (window)
            window->endEditing(true);
        window.reset();
    }

    std::shared_ptr<Window> window;
};

// One row of the table: the scene is built before the first frame, and the function it returns is
// run between that frame and the next.
struct Case {
    const char* name;
    // Builds the scene; returns the change a screen then makes.
    std::function<std::function<void()>(Window&, VirtualClock&)> scene;
    bool partial;  // whether the change is expected to repaint only part of the frame
};

// A view that notes the rectangles its drawing is asked for.
class DrawnParts : public View {
public:
    using View::View;
    // Paints nothing and keeps only the rectangle, in the view's own coordinates.
    void draw(GraphicsContext&, const Rect& dirty) override { asked.push_back(dirty); }
    std::vector<Rect> asked;
};

// Drawing must be bounded twice: by the screen on the first frame, and by the changed area on the
// next. For a view 100000 points tall, drawing all of itself each time would be costly.
TEST_F(PartialRepaint, AViewIsAskedToDrawOnlyWhatTheRepaintCovers)
{
    beginCase();
    // A text far taller than the screen, under a gift that animates every frame.
    auto tall = std::make_shared<DrawnParts>(Rect{0, 40, 200, 100000});
    window->addSubview(tall);
    auto gift = ImageView::make(Rect{20, 100, 60, 60});
    // Two images over 0.2 seconds give each 0.1, so advancing the clock by 0.1 below brings up the
    // other one.
    gift->setAnimationImages({Image::solid(kRed, {6, 6}), Image::solid(kBlue, {6, 6})});
    gift->setAnimationDuration(0.2);
    window->addSubview(gift);
    gift->startAnimating();

    RetainedFrame kept(kScreen, kScale);
    kept.paint(window.get());
    // One call is required before front() is read; an empty list has no first element.
    ASSERT_EQ(tall->asked.size(), 1u);
    // The view starts at y = 40, so the screen's bottom at 300 is 260 in its own coordinates; the
    // next check allows one point less, 259.
    EXPECT_LE(tall->asked.front().maxY(), kScreen.height) << "the first frame asks for what the screen shows of it";
    EXPECT_GE(tall->asked.front().maxY(), kScreen.height - 40 - 1);
    EXPECT_LE(tall->asked.front().minY(), 0);

    // Drops the first frame's request, so the count below is of the second frame alone.
    tall->asked.clear();
    // The clock is moved first, then the loop is pumped, so that what has fallen due by the new
    // time runs before the frame is painted.
    clock->advance(0.1);
    RunLoop::main().pump();
    ASSERT_FALSE(kept.paint(window.get()).empty());
    ASSERT_EQ(tall->asked.size(), 1u);
    // The gift's square in the tall view's coordinates, a pixel of antialiasing around it.
    const Rect giftInTall{20 - 1, 60 - 1, 60 + 2, 60 + 2};
    // Cutting a rectangle with another leaves it unchanged only if it lies inside. The gift at
    // (20, 100) in the window is at (20, 60) in the tall view, and the margin makes that 19 to 81
    // across and 59 to 121 down.
    EXPECT_EQ(tall->asked.front().intersection(giftInTall), tall->asked.front())
        << "an animation frame asks for the gift's square only";
}

// A view that places its box where boxX says when it is laid out.
class PlacesItsBox : public View {
public:
    using View::View;
    // The box's frame is set here and nowhere else after its making, so a new boxX shows only once
    // a layout has run.
    void layoutSubviews() override { placed->setFrame({boxX, 10, 40, 40}); }
    double boxX = 10;
    // Made with the view but not yet its subview; the scene that uses it adds it.
    std::shared_ptr<View> placed = box({0, 0, 40, 40}, kRed);
};

// Between frames nothing may change but the clock: an animation's last frame is still painted,
// and then nothing is.
TEST_F(PartialRepaint, AnAnimationThatEndedBetweenFramesShowsItsEndState)
{
    beginCase();
    // Turned on before the animation starts, so that its changes are spread over the virtual clock
    // and a frame can fall in the middle.
    animations::setLive(true);
    auto fading = box({20, 80, 80, 60}, kBlue);
    window->addSubview(fading);
    // The frame before the animation is what the later ones are compared with; without it the next
    // paint would be a whole one and prove nothing.
    RetainedFrame kept(kScreen, kScale);
    kept.paint(window.get());
    View::animate(1.0, [fading] {
        fading->setAlpha(0.2);
        fading->setTransform(AffineTransform::translation(30, 40));
    });
    clock->advance(0.3);
    ASSERT_FALSE(kept.paint(window.get()).empty()) << "a frame on its way";

    // The clock now stands at 1.3 seconds, past the animation's 1.0, and no frame was painted at
    // the moment it ended.
    clock->advance(1.0);
    EXPECT_FALSE(kept.paint(window.get()).empty()) << "the end state is painted";
    // A new frame has nothing to keep, so its first paint covers everything and serves as the
    // reference.
    RetainedFrame whole(kScreen, kScale);
    whole.paint(window.get());
    EXPECT_EQ(differingPixels(kept, whole), 0);
    EXPECT_TRUE(kept.paint(window.get()).empty()) << "then nothing more";
}

// A view that notes when it is asked to draw and paints stripes, so that a part of it wrongly
// left out of a repaint shows.
class StripedUnderneath : public View {
public:
    using View::View;
    void draw(GraphicsContext& context, const Rect&) override
    {
        // Counts the calls, whatever part is asked for; the stripes are likewise drawn in full and
        // left to the context to clip.
        ++drawn;
        // Stripes 3 points high every 7 leave gaps of 4, so both green and the white behind must
        // come back right.
        for (double y = 0; y < bounds().height(); y += 7)
            context.fillRect({0, y, bounds().width(), 3}, kGreen);
    }
    int drawn = 0;
};

// The table's rows differ in what lies over the striped view; the place is the same 60 point
// square in nearly all of them.
struct CoverCase {
    const char* name;
    // Puts views over the striped one at {40, 100, 60, 60}; returns the change a screen then makes.
    std::function<std::function<void()>(Window&)> scene;
    bool hidesUnderneath;  // whether the repaint leaves out the striped view below
};

// What an opaque view fully covers need not be drawn again, but only if the whole damaged area is
// covered. The first two cases allow the shortcut; each of the others breaks one condition for it
// and must have the striped view drawn.
TEST_F(PartialRepaint, AnOpaqueViewHidesWhatLiesBelowItFromTheRepaint)
{
    // The scenes hold this by reference, which works because it is declared before the list and
    // outlives it.
    const auto opaque = [](Window& w, Rect frame) {
        auto over = box(frame, kBlue);
        w.addSubview(over);
        return over;
    };
    const std::vector<CoverCase> cases = {
        {"covered by an opaque view that changes",
         [&](Window& w) -> std::function<void()> {
             // The edges fall on whole pixels, 80 to 200 across, so the view's damage is exactly
             // its own square, before and after the change.
             auto over = opaque(w, {40, 100, 60, 60});
             over->addSubview(label({5, 20, 50, 20}, "礼物", 13));
             // The returned function holds the view by shared pointer, so it can change it after
             // the scene has returned.
             return [over] { over->setBackgroundColor(kRed); };
         },
         true},
        {"a change inside an opaque view under a bordered parent",
         [&](Window& w) -> std::function<void()> {
             // The parent's border is painted after its subviews and its inner view sits partly
             // beneath it. Starting the repaint at the opaque view must therefore still bring the
             // parent's border back on top.
             auto parent = box({40, 100, 60, 60}, Color::clear());
             parent->setBorderWidth(6);
             parent->setBorderColor(kRed);
             auto over = box({0, 0, 60, 60}, kBlue);
             parent->addSubview(over);
             // Partly under the parent's border, which is painted over its subviews.
             auto inner = box({2, 2, 20, 20}, kGreen);
             over->addSubview(inner);
             w.addSubview(parent);
             return [inner] { inner->setBackgroundColor(Color::rgb(0.9, 0.8, 0.1)); };
         },
         true},
        {"partly covered: edges inside pixels",
         [&](Window& w) -> std::function<void()> {
             // 40.25 points is pixel 80.5: the edge pixels mix blue with the stripes, so the
             // stripes are needed to paint them.
             auto over = opaque(w, {40.25, 100.25, 60, 60});
             return [over] { over->setBackgroundColor(kRed); };
         },
         false},
        {"partly covered: a change reaching past the opaque view",
         [&](Window& w) -> std::function<void()> {
             opaque(w, {40, 100, 60, 60});
             // It reaches from 30 to 110 across while the opaque view covers 40 to 100, so 10
             // points on either side show the stripes through half-clear red.
             auto wider = box({30, 110, 80, 20}, kRed, 0.5);
             w.addSubview(wider);
             return [wider] { wider->setBackgroundColor(kGreen); };
         },
         false},
        {"covered by a translucent background",
         [&](Window& w) -> std::function<void()> {
             // The view's alpha is 1 here and the see-through part is in the colour, so testing
             // the view's alpha alone would wrongly count it as opaque.
             auto over = box({40, 100, 60, 60}, Color{0.1, 0.2, 0.9, 0.5});
             w.addSubview(over);
             return [over] { over->setBackgroundColor(Color{0.9, 0.1, 0.1, 0.5}); };
         },
         false},
        {"covered by a rounded view",
         [&](Window& w) -> std::function<void()> {
             auto over = opaque(w, {40, 100, 60, 60});
             // The rounding leaves the corners of the square open, and the stripes show there.
             over->setCornerRadius(12);
             return [over] { over->setBackgroundColor(kRed); };
         },
         false},
        {"covered by a view a rounded parent clips",
         [&](Window& w) -> std::function<void()> {
             // The covering view is itself square and opaque; it is the parent's clip that cuts
             // its corners, so the views above it count as well.
             auto parent = box({40, 100, 60, 60}, Color::clear());
             parent->setClipsToBounds(true);
             parent->setCornerRadius(20);
             auto over = box({0, 0, 60, 60}, kBlue);
             parent->addSubview(over);
             w.addSubview(parent);
             return [over] { over->setBackgroundColor(kRed); };
         },
         false},
        {"covered by a hidden view",
         [&](Window& w) -> std::function<void()> {
             auto over = opaque(w, {40, 100, 60, 60});
             // It has an opaque colour and the right place but paints nothing, so the small spot
             // changing within its square has stripes beneath.
             over->setHidden(true);
             auto spot = box({50, 110, 20, 20}, kRed, 0.5);
             w.addSubview(spot);
             return [spot] { spot->setBackgroundColor(kGreen); };
         },
         false},
        {"covered by a view with alpha under 1",
         [&](Window& w) -> std::function<void()> {
             // At alpha 0.6 four tenths of the stripes still show through the blue.
             auto over = box({40, 100, 60, 60}, kBlue, 0.6);
             w.addSubview(over);
             return [over] { over->setBackgroundColor(kRed); };
         },
         false},
        {"covered inside a translucent parent",
         [&](Window& w) -> std::function<void()> {
             // The child is opaque by its own values, yet the parent's 0.8 fades it along with the
             // parent.
             auto parent = box({40, 100, 60, 60}, Color::clear(), 0.8);
             auto over = box({0, 0, 60, 60}, kBlue);
             parent->addSubview(over);
             w.addSubview(parent);
             return [over] { over->setBackgroundColor(kRed); };
         },
         false},
        {"covered by a turned view",
         [&](Window& w) -> std::function<void()> {
             auto over = opaque(w, {40, 100, 60, 60});
             // A quarter turn lays the square onto itself, but a turned view's edges are taken to
             // spill one pixel further, so it does not count as cover.
             over->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
             return [over] { over->setBackgroundColor(kRed); };
         },
         false},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        beginCase();
        // It spans 60 to 240 down the window, so the square from 100 to 160 lies wholly over it.
        auto underneath = std::make_shared<StripedUnderneath>(Rect{0, 60, 200, 180});
        window->addSubview(underneath);
        auto change = c.scene(*window);
        RetainedFrame kept(kScreen, kScale);
        kept.paint(window.get());

        // The first frame drew the view; from here on, only calls made by the partial repaint are
        // counted.
        underneath->drawn = 0;
        change();
        ASSERT_FALSE(kept.paint(window.get()).empty());
        // Checked before the reference frame below, whose whole paint draws the striped view again
        // and would raise the count.
        EXPECT_EQ(underneath->drawn == 0, c.hidesUnderneath) << "the view below drew " << underneath->drawn << " times";
        RetainedFrame whole(kScreen, kScale);
        whole.paint(window.get());
        EXPECT_EQ(differingPixels(kept, whole), 0);
    }
}

// Each scene is a change that a repaint in part could get wrong: something left behind at the old
// place, something missing at the new one, or views blended in the wrong order or twice.
TEST_F(PartialRepaint, ARepaintInPartShowsWhatAWholeRepaintShows)
{
    const std::vector<Case> cases = {
        {"caret blink",
         [](Window& w, VirtualClock& time) -> std::function<void()> {
             auto field = TextField::make({10, 60, 180, 30});
             field->setText("家长 13800000000");
             field->setTintColor(Color::rgb(0x7f / 255.0, 0xaf / 255.0, 0x7c / 255.0));
             w.addSubview(field);
             // The field has to be first responder for a caret to be shown.
             field->becomeFirstResponder();
             return [&time] {
                 // The clock moves half a second and the pumped loop runs what has come due, so
                 // the frame that follows sees the result.
                 time.advance(0.5);
                 RunLoop::main().pump();
             };
         },
         true},
        {"animation frame",
         [](Window& w, VirtualClock& time) -> std::function<void()> {
             auto gift = ImageView::make(Rect{20, 100, 60, 60});
             gift->setAnimationImages({Image::solid(kRed, {6, 6}), Image::solid(kBlue, {6, 6})});
             gift->setAnimationDuration(0.2);
             w.addSubview(gift);
             gift->startAnimating();
             return [&time] {
                 time.advance(0.1);
                 RunLoop::main().pump();
             };
         },
         true},
        {"scrolled list",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             auto list = ScrollView::make({0, 60, 200, 120});
             // Twenty rows of 30 points make up the 600. Scrolled by 47.5 the list starts inside
             // its second row, and its 200 by 120 points are two fifths of the screen, under the
             // half allowed.
             list->setContentSize({200, 600});
             for (int row = 0; row < 20; ++row)
                 list->addSubview(label({8, 30.0 * row, 184, 30}, "第" + std::to_string(row) + "行 row", 15));
             w.addSubview(list);
             return [list] { list->setContentOffset({0, 47.5}); };
         },
         true},
        {"a view moved",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             auto moving = box({20, 80, 50, 50}, kBlue);
             w.addSubview(moving);
             // The new place overlaps the old one and lies off the pixel grid (35.3 points is
             // pixel 70.6), so both the square left behind and the softened new edges must be
             // repainted.
             return [moving] { moving->setFrame({35.3, 95.7, 50, 50}); };
         },
         true},
        {"a view removed from over another",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             w.addSubview(box({20, 80, 60, 60}, kBlue));
             // The two overlap from 40 to 80 across and 100 to 140 down; there the blue must come
             // back, and elsewhere the white window.
             auto over = box({40, 100, 60, 60}, kRed, 0.6);
             w.addSubview(over);
             return [over] { over->removeFromSuperview(); };
         },
         true},
        {"overlapping translucent views",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             auto under = box({20, 80, 80, 80}, kBlue, 0.7);
             w.addSubview(under);
             w.addSubview(box({50, 110, 80, 80}, kRed, 0.5));
             // The lower view changes, but the red one over it must be painted again on the new
             // colour. Two properties change before one frame, which has to show both.
             return [under] {
                 under->setAlpha(0.35);
                 under->setBackgroundColor(kGreen);
             };
         },
         true},
        {"a background colour changed only in alpha",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             w.addSubview(box({20, 80, 60, 60}, kRed));
             auto over = box({40, 100, 60, 60}, kBlue);
             w.addSubview(over);
             // Red, green and blue stay the same, so a comparison of those three alone would see
             // no change and leave the opaque blue on screen.
             return [over] { over->setBackgroundColor(kBlue.withAlpha(0.3)); };
         },
         true},
        {"a border colour changed only in alpha",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             // The clear background leaves only the border to be seen, so nothing else can cause
             // the repaint.
             auto framed = box({20, 80, 60, 40}, Color::clear());
             framed->setBorderWidth(4);
             framed->setBorderColor(kBlue);
             w.addSubview(framed);
             return [framed] { framed->setBorderColor(kBlue.withAlpha(0.2)); };
         },
         true},
        {"a label's text colour changed only in alpha",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             auto shown = label({20, 120, 160, 20}, "已读 read", 15);
             w.addSubview(shown);
             return [shown] { shown->setTextColor(Color::black().withAlpha(0.25)); };
         },
         true},
        {"an image placed by another content mode",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             auto photo = ImageView::make(Rect{20, 80, 80, 60});
             // The 8 by 2 image fits an 80 by 60 view at ten times its size, 80 by 20, so the rest
             // of the view must be cleared of what was painted there.
             photo->setImage(Image::solid(kRed, {8, 2}));
             w.addSubview(photo);
             return [photo] { photo->setContentMode(ContentMode::ScaleAspectFit); };
         },
         true},
        {"a label's lines standing out of its frame",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             // A 15 point font in a frame 15 points high leaves its lines no room to spare; the
             // new text has letters that reach below the line, where repainting the frame alone
             // would cut them off.
             auto tight = label({20, 120, 160, 15}, "家庭活动", 15);
             w.addSubview(tight);
             return [tight] { tight->setText("发布失败,点击重发 gypq"); };
         },
         true},
        {"a translucent parent's child outside its bounds",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             auto parent = box({30, 80, 40, 40}, kBlue, 0.8);
             // Placed at (50, 50) in a parent 40 points wide, the child is wholly outside it, at
             // (80, 130) in the window. The parent's alpha still fades it, so the damage must
             // reach beyond the parent's own frame.
             parent->addSubview(box({50, 50, 40, 40}, kRed));
             w.addSubview(parent);
             return [parent] { parent->setAlpha(0.4); };
         },
         true},
        {"a rounded clipping parent's child moved",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             auto parent = box({30, 80, 100, 100}, kGreen);
             parent->setClipsToBounds(true);
             parent->setCornerRadius(20);
             // The child sticks out of the parent before the move, at -10, and after it, at 50 +
             // 70 = 120 of 100. Both times the parent's rounded corners cut it, and the repaint
             // must keep that clip.
             auto child = box({-10, -10, 60, 60}, kRed);
             parent->addSubview(child);
             w.addSubview(parent);
             return [child] { child->setFrame({50, 60, 70, 70}); };
         },
         true},
        {"a rotated container",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             // The container paints nothing of its own; its turn shows only through the box and
             // the label, which must be repainted where they were and where they are now.
             auto container = View::make({40, 90, 80, 80});
             container->addSubview(box({0, 0, 40, 40}, kRed));
             container->addSubview(label({0, 45, 80, 20}, "转一转", 13));
             w.addSubview(container);
             return [container] { container->setTransform(AffineTransform::rotation(std::numbers::pi / 7)); };
         },
         true},
        {"a bordered view hidden and another shown",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             auto framed = box({20, 80, 60, 40}, Color::clear());
             framed->setBorderWidth(1.5);
             framed->setBorderColor(kBlue);
             framed->setCornerRadius(6);
             w.addSubview(framed);
             auto later = box({100, 150, 30, 30}, kRed);
             later->setHidden(true);
             w.addSubview(later);
             // Two changes in separate places: one must uncover the window, the other paint a view
             // that the first frame left out.
             return [framed, later] {
                 framed->setHidden(true);
                 later->setHidden(false);
             };
         },
         true},
        {"an animation on its way",
         [](Window& w, VirtualClock& time) -> std::function<void()> {
             animations::setLive(true);
             auto fading = box({20, 80, 80, 60}, kBlue);
             w.addSubview(fading);
             View::animate(1.0, [fading] {
                 fading->setAlpha(0.2);
                 fading->setTransform(AffineTransform::translation(30, 40));
             });
             // Only the clock is moved, without pumping the loop: the frame itself has to pick up
             // the animation's values at 0.3 seconds.
             return [&time] { time.advance(0.3); };
         },
         true},
        {"siblings that swap places in the order",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             auto first = box({20, 80, 60, 60}, kBlue);
             w.addSubview(first);
             w.addSubview(box({50, 110, 60, 60}, kRed));
             // No property of either view changes, only their order. This is the one scene
             // expected to repaint the whole frame.
             return [&w, first] { w.bringSubviewToFront(first.get()); };
         },
         false},
        {"a layout asked for",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             auto holder = std::make_shared<PlacesItsBox>(Rect{20, 80, 160, 60});
             holder->addSubview(holder->placed);
             w.addSubview(holder);
             // The change only stores a number and asks for a layout. The box moves when that
             // layout runs, so painting must lay out the tree before it looks for differences, or
             // the move would come a frame late.
             return [holder] {
                 holder->boxX = 90;
                 holder->setNeedsLayout();
             };
         },
         true},
        {"nothing changed",
         [](Window& w, VirtualClock&) -> std::function<void()> {
             // Something is on screen, so an empty repaint means that it was found unchanged, not
             // that there was nothing to look at.
             w.addSubview(label({20, 80, 160, 20}, "不变", 15));
             return [] {};
         },
         true},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        beginCase();
        // The scene is built only now, since it needs the window and clock that beginCase has just
        // made.
        auto change = c.scene(*window, *clock);
        RetainedFrame kept(kScreen, kScale);
        const auto first = kept.paint(window.get());
        // The first paint must report one rectangle, the whole frame; that also makes the read of
        // front() below valid.
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first.front(), kept.whole()) << "the first frame is painted whole";

        change();
        const auto repainted = kept.paint(window.get());
        RetainedFrame whole(kScreen, kScale);
        // Painted from the same tree with the clock standing still, so an animation is caught at
        // the same moment in both frames.
        whole.paint(window.get());
        EXPECT_EQ(differingPixels(kept, whole), 0);
        // The frame has 400 times 600, or 240000 pixels, so a partial repaint must stay under
        // 120000.
        const long long frame = static_cast<long long>(kept.pixelWidth()) * kept.pixelHeight();
        if (c.partial) {
            EXPECT_LT(areaOf(repainted), frame / 2) << "only what changed is repainted";
        } else {
            EXPECT_EQ(areaOf(repainted), frame);
        }
        // An area under half would also let a small needless repaint through; here not one
        // rectangle may be reported.
        if (std::string(c.name) == "nothing changed") {
            EXPECT_TRUE(repainted.empty());
        }
        // A running animation may go on asking for frames, so that case is exempt. The paint comes
        // first in the condition and is therefore always carried out.
        EXPECT_TRUE(kept.paint(window.get()).empty() || animations::running()) << "a frame after no change repaints nothing";
    }
}

}
