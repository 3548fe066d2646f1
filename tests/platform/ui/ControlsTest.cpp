/*
 * Exercises the basic controls through their public calls, simulated taps and a hand-advanced
 * clock. The shared fixture owns a 320 by 480 root view and a touch driver aimed at it, so the
 * tests that tap add their control to that root first. Tests of pure state, such as titles,
 * progress or image rectangles, skip the root and read the control directly. The registry case at
 * the end runs without the fixture and works on a process-wide object, so it clears that object
 * before and after itself.
 */
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/ViewController.h"
#include "tests/support/MainLoopFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace platform::ui {
namespace {

class Controls : public vqtest::MainLoopTest {
protected:
    std::shared_ptr<View> root = View::make({0, 0, 320, 480});
    // Must stay declared after root: members are initialised in declaration order and the driver
    // is built from it.
    TouchDriver touch{root};
};

TEST_F(Controls, ButtonShowsPerStateValuesWithFallbackToNormal)
{
    auto button = Button::make({0, 0, 100, 40});
    button->setTitle("关注");
    button->setTitle("已关注", Control::Selected);
    button->setTitleColor(Color::hex("#999999"));
    button->setTitleColor(Color::hex("#9cc09a"), Control::Selected);
    // Disabled gets a colour but no title, so the last two checks see the title fall back to
    // Normal while the colour does not.
    button->setTitleColor(Color::hex("#AAAAAA"), Control::Disabled);
    EXPECT_EQ(button->currentTitle(), "关注");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "已关注");
    EXPECT_EQ(button->titleLabel()->text(), "已关注");
    EXPECT_EQ(button->currentTitleColor(), Color::hex("#9cc09a"));
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "已关注") << "selected+highlighted falls back to selected";
    button->setHighlighted(false);
    button->setSelected(false);
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "关注");
    EXPECT_EQ(button->currentTitleColor(), Color::hex("#AAAAAA"));
}

TEST_F(Controls, ButtonPlacesImageAndTitleSideBySideCentred)
{
    auto button = Button::make({0, 0, 200, 44});
    button->setImage(Image::solid(Color::black(), {20, 20}));
    button->setTitle("返回");
    button->layoutIfNeeded();
    const Rect image = button->imageView()->frame();
    const Rect title = button->titleLabel()->frame();
    EXPECT_EQ(image.size, (Size{20, 20}));
    EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
    // With a title w wide the pair takes 20 + w, which leaves (180 - w) / 2 on each side; the
    // tolerance of one point leaves room for rounding.
    EXPECT_NEAR(image.minX() - 0, 200 - title.maxX(), 1.0) << "the pair is centred";
    EXPECT_NEAR(image.midY(), 22, 0.01);
    const Size fits = button->sizeThatFits({});
    // The fitting width is the image's 20 plus the title's own width with no gap between them,
    // rounded up to a whole point.
    EXPECT_EQ(fits.width, std::ceil(20 + button->titleLabel()->sizeThatFits({}).width));
}

// Stacks the image over the title: the image gets the upper 70 percent of the bounds and the title
// the lower 30, whatever content rect is passed in.
class SidewaysButton : public Button {
public:
    Rect imageRectForContentRect(const Rect&) const override { return {0, 0, bounds().width(), bounds().height() * 0.7}; }
    Rect titleRectForContentRect(const Rect&) const override
    {
        return {0, bounds().height() * 0.7, bounds().width(), bounds().height() * 0.3};
    }
};

TEST_F(Controls, ButtonSubclassMadeWithMakeSharedLaysOutThroughItsRectHooks)
{
    // This bypasses the make factory, so the label's superview checked below has to be set up
    // without the factory's help.
    auto button = std::make_shared<SidewaysButton>();
    button->setFrame({0, 0, 60, 60});
    button->setTitle("发现");
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->superview(), button);
    // For a 60 by 60 button the split falls at 60 * 0.7 = 42, which leaves 60 * 0.3 = 18 for the
    // title.
    EXPECT_EQ(button->titleLabel()->frame(), (Rect{0, 42, 60, 18}));
    EXPECT_EQ(button->imageView()->frame(), (Rect{0, 0, 60, 42}));
}

TEST_F(Controls, SwitchFlipsOnTapButNotWhenSetInCode)
{
    auto sw = Switch::make({10, 10, 0, 0});
    root->addSubview(sw);
    int changes = 0;
    sw->addTarget(Control::ValueChanged, [&](Control&) { ++changes; });
    sw->setOn(true);
    EXPECT_EQ(changes, 0);
    // The switch was turned on silently in code, so this tap turns it off and is the one change
    // counted.
    touch.tap(*sw);
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(changes, 1);
}

TEST_F(Controls, SegmentedControlSelectsTheTappedEnabledSegment)
{
    auto seg = SegmentedControl::make({"日", "周", "月"});
    seg->setFrame({0, 100, 300, 30});
    root->addSubview(seg);
    std::vector<long> seen;
    // The handler gets the base Control; the downcast holds because it is registered on this
    // segmented control alone.
    seg->addTarget(Control::ValueChanged, [&](Control& c) { seen.push_back(static_cast<SegmentedControl&>(c).selectedSegmentIndex()); });
    // The flag comes first and the index second: this disables segment 1, the middle one.
    seg->setEnabledForSegment(false, 1);
    // Three segments share 300 points, 100 each: x = 250 falls in segment 2 and x = 150 in the
    // disabled segment 1.
    touch.tap(Point{250, 110});
    touch.tap(Point{150, 110});
    touch.tap(Point{250, 110});
    EXPECT_EQ(seen, (std::vector<long>{2})) << "disabled segment and re-tap send nothing";
    // With three segments index 9 is out of range, and it clears the selection rather than keeping
    // 2 or clamping to it.
    seg->setSelectedSegmentIndex(9);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    seg->removeSegment(0);
    EXPECT_EQ(seg->titleForSegment(0), "周");
}

TEST_F(Controls, PageControlStepsAndClamps)
{
    auto pages = PageControl::make({0, 200, 320, 37});
    root->addSubview(pages);
    pages->setNumberOfPages(3);
    int changes = 0;
    pages->addTarget(Control::ValueChanged, [&](Control&) { ++changes; });
    // Each tap near the right edge steps one page forward, 0 to 1 to 2; the third finds the last
    // page and sends no change, hence two changes for three taps.
    touch.tap(Point{300, 210});
    clock->advance(1);
    touch.tap(Point{300, 210});
    clock->advance(1);
    touch.tap(Point{300, 210});
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(changes, 2);
    // Page 2 no longer exists once there is a single page, so the current page is pulled back to
    // 0.
    pages->setNumberOfPages(1);
    EXPECT_EQ(pages->currentPage(), 0);
    pages->setHidesForSinglePage(true);
    EXPECT_TRUE(pages->isHidden());
}

TEST_F(Controls, ProgressIsClampedAndNaNIsZero)
{
    auto progress = ProgressView::make();
    // NaN needs a row of its own: comparisons with it are false, so a plain clamp to 0..1 would
    // let it through.
    for (auto [in, out] : {std::pair{0.5, 0.5}, {-1.0, 0.0}, {7.0, 1.0}, {std::nan(""), 0.0}}) {
        progress->setProgress(in);
        EXPECT_EQ(progress->progress(), out);
    }
}

TEST_F(Controls, ActivityIndicatorHidesWhenStopped)
{
    auto spinner = ActivityIndicator::make();
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // The setting acts at once: a spinner already stopped and hidden shows again without being
    // started.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

TEST_F(Controls, ImageViewCyclesFramesOverTheDurationAndStopsAfterRepeats)
{
    auto red = Image::solid(Color::rgb(1, 0, 0)), green = Image::solid(Color::rgb(0, 1, 0));
    auto still = Image::solid(Color::white(), {4, 2});
    auto view = ImageView::make(still);
    EXPECT_EQ(view->frame().size, (Size{4, 2}));
    view->setAnimationImages({red, green});
    // The duration covers one whole cycle, so two frames get 0.5 seconds each and a single repeat
    // ends at 1.0.
    view->setAnimationDuration(1.0);
    view->setAnimationRepeatCount(1);
    view->startAnimating();
    EXPECT_EQ(view->displayedImage(), red);
    clock->advance(0.5);
    EXPECT_EQ(view->displayedImage(), green);
    clock->advance(0.5);
    EXPECT_FALSE(view->isAnimating());
    // The animation frames do not replace the view's own image, which shows again once the run
    // ends.
    EXPECT_EQ(view->displayedImage(), still);
}

TEST_F(Controls, ImageViewContentModesPlaceTheImage)
{
    auto view = ImageView::make(Rect{0, 0, 100, 50});
    view->setImage(Image::solid(Color::black(), {20, 20}));
    // Expected values for a 20 by 20 image in a 100 by 50 view. Fit scales by min(5, 2.5) = 2.5 to
    // 50 by 50, centred at x = 25; fill scales by 5 to 100 by 100, so y = (50 - 100) / 2 = -25.
    // The unscaled modes keep 20 by 20, and Center gives x = 40 and y = 15.
    const struct {
        ContentMode mode;
        Rect expected;
    } cases[] = {
        {ContentMode::ScaleToFill, {0, 0, 100, 50}},
        {ContentMode::ScaleAspectFit, {25, 0, 50, 50}},
        {ContentMode::ScaleAspectFill, {0, -25, 100, 100}},
        {ContentMode::Center, {40, 15, 20, 20}},
        {ContentMode::Bottom, {40, 30, 20, 20}},
        {ContentMode::Left, {0, 15, 20, 20}},
    };
    for (const auto& c : cases) {
        view->setContentMode(c.mode);
        EXPECT_EQ(view->imageRect(), c.expected) << int(c.mode);
    }
}

TEST(ScreenRegistryTest, BuildsFreshScreensByNameAndNothingForUnknownNames)
{
    constexpr ScreenKey mine{"MineViewController"};
    auto& registry = ScreenRegistry::shared();
    registry.clear();
    int built = 0;
    registry.registerStoryboard(mine, [&] {
        ++built;
        return ViewController::make();
    });
    registry.registerNib("MomentCell", [] { return View::make({0, 0, 375, 80}); });
    auto a = registry.instantiateInitialViewController(mine);
    auto b = registry.instantiateInitialViewController(mine);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(registry.instantiateInitialViewController(ScreenKey{"Missing"}), nullptr);
    // The storyboard name is known here but the screen key within it is not, and that too gives
    // null.
    EXPECT_EQ(registry.instantiateViewController(mine, ScreenKey{"nope"}), nullptr);
    EXPECT_EQ(registry.loadNib("MomentCell")->frame().height(), 80);
    EXPECT_EQ(registry.load<Button>("MomentCell"), nullptr) << "wrong type gives nothing";
    // The storyboard factory captures the local counter by reference, so it must not stay in the
    // shared registry after this test returns.
    registry.clear();
}

}
}
