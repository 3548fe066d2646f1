/*
 * Checks zooming with the wheel and with two fingers at two levels. The fixture-based tests send
 * wheel turns and pinch calls to the input translator and read the result back from a scroll view:
 * its scale, content size and offset. The scroll view asks its delegate for the view to zoom, so
 * the delegate has to be set before any input is sent. The last test needs no window: it feeds
 * finger positions straight to the tracker and follows the step each call returns.
 */
#include "platform/display/FingerPinch.h"
#include "platform/display/InputTranslator.h"
#include "platform/display/WheelScroll.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/Window.h"
#include "tests/platform/display/DesktopInputFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
using vqtest::TouchRecorder;
using platform::display::FingerPinch;

namespace {

// Zooms one plain view as large as the scroll view.
class ZoomedContent : public ScrollViewDelegate {
public:
    // As large as the scroll view, so at scale 1 there is nothing to scroll and an offset can come
    // only from zooming.
    std::shared_ptr<View> content = View::make({0, 0, 375, 600});
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return content; }
};

class PinchInput : public vqtest::DesktopInputTest {
protected:
    void SetUp() override
    {
        DesktopInputTest::SetUp();
        scroll = ScrollView::make({0, 0, 375, 600});
        scroll->addSubview(zoomed->content);
        scroll->setContentSize({375, 600});
        scroll->setDelegate(zoomed);
        scroll->setMinimumZoomScale(1);
        // The cases that stop at a limit rely on this range of 1 to 3.
        scroll->setMaximumZoomScale(3);
        root->addSubview(scroll);
    }

    std::shared_ptr<ZoomedContent> zoomed = std::make_shared<ZoomedContent>();
    std::shared_ptr<ScrollView> scroll;
};

struct ZoomWheelCase {
    const char* name;
    // Positive turns zoom in, negative ones zoom out, and fractions are allowed.
    double notches;
    double zoom;
};

class ZoomWheel : public PinchInput, public ::testing::WithParamInterface<ZoomWheelCase> {};

// Ctrl + wheel is a pinch about the pointer: the content under the pointer stays under it.
TEST_P(ZoomWheel, ZoomsAboutThePointerInsideTheLimits)
{
    const auto& c = GetParam();
    const Point pointer{100, 200};
    input->zoomWheel(pointer, c.notches);
    EXPECT_NEAR(scroll->zoomScale(), c.zoom, 1e-9);
    EXPECT_NEAR(scroll->contentSize().width, 375 * c.zoom, 1e-6);
    // A content point at p lies at p * zoom afterwards, so keeping it under the pointer takes an
    // offset of p * zoom - p. At zoom 3 the pointer {100, 200} gives {200, 400}.
    EXPECT_NEAR(scroll->contentOffset().x, pointer.x * (c.zoom - 1), 1e-6);
    EXPECT_NEAR(scroll->contentOffset().y, pointer.y * (c.zoom - 1), 1e-6);
    EXPECT_FALSE(input->isPinching()) << "each turn is a whole pinch";
}

// The scale is the step raised to the number of notches, hence the square root for half a notch.
// One notch back from 1 would fall below the minimum and is held at 1.
INSTANTIATE_TEST_SUITE_P(Cases, ZoomWheel, ::testing::Values(
    ZoomWheelCase{"OneNotchAway", 1, display::kWheelZoomStep},
    ZoomWheelCase{"TwoNotchesAway", 2, display::kWheelZoomStep * display::kWheelZoomStep},
    ZoomWheelCase{"HalfANotchOfATouchpad", 0.5, std::sqrt(display::kWheelZoomStep)},
    ZoomWheelCase{"TowardsStopsAtTheSmallest", -1, 1},
    ZoomWheelCase{"FarAwayStopsAtTheLargest", 10, 3}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PinchInput, TurnsBackAndForthMeetInTheMiddle)
{
    // Three notches must stay under the largest scale, or the limit would swallow part of the turn
    // and one notch back would not land on the step squared.
    input->zoomWheel({200, 300}, 3);
    input->zoomWheel({200, 300}, -1);
    EXPECT_NEAR(scroll->zoomScale(), std::pow(display::kWheelZoomStep, 2), 1e-9);
    input->zoomWheel({200, 300}, -2);
    EXPECT_NEAR(scroll->zoomScale(), 1, 1e-9);
    EXPECT_NEAR(scroll->contentOffset().y, 0, 1e-6);
}

TEST_F(PinchInput, APlainWheelScrollsAndDoesNotZoom)
{
    // Zooming first gives the plain wheel something to scroll, since at scale 1 the content just
    // fits.
    input->zoomWheel({200, 300}, 4);
    const Point zoomedOffset = scroll->contentOffset();
    input->wheel({200, 300}, {0, -1});
    EXPECT_NEAR(scroll->zoomScale(), std::pow(display::kWheelZoomStep, 4), 1e-9);
    EXPECT_EQ(scroll->contentOffset().y, zoomedOffset.y + display::kWheelStep);
}

TEST_F(PinchInput, TwoFingersTakeOverFromTheButtonAndZoomByTheirSpread)
{
    auto recorder = std::make_shared<TouchRecorder>(Rect{0, 0, 375, 600});
    zoomed->content->addSubview(recorder);
    input->buttonDown({100, 100});
    input->zoomWheel({100, 100}, 2);
    EXPECT_EQ(scroll->zoomScale(), 1) << "no zoom while the button holds a finger down";
    input->pinchBegan({100, 100});
    EXPECT_FALSE(input->isPressed());
    EXPECT_TRUE(input->isPinching());
    // Scales replace each other within one pinch: 1.4 and then 1.7 gives 1.7, not their product
    // 2.38.
    input->pinchChanged({100, 100}, 1.4);
    input->pinchChanged({100, 100}, 1.7);
    EXPECT_NEAR(scroll->zoomScale(), 1.7, 1e-9) << "the spread is since the fingers landed, not since the last move";
    input->pinchEnded();
    EXPECT_FALSE(input->isPinching());
    EXPECT_EQ(recorder->phases, (std::vector<std::string>{"began", "cancelled"}));

    input->pinchBegan({100, 100});
    // 1.7 * 0.5 is 0.85, which the minimum raises to 1.
    input->pinchChanged({100, 100}, 0.5);
    input->pointerLost();
    EXPECT_FALSE(input->isPinching());
    EXPECT_NEAR(scroll->zoomScale(), 1, 1e-9) << "the second pinch starts from the first one's zoom, down to the smallest";
}

TEST_F(PinchInput, AScrollViewThatCannotZoomLetsThePinchThroughToTheOneAroundIt)
{
    auto inner = ScrollView::make({0, 100, 375, 200});
    inner->setContentSize({1500, 200});
    zoomed->content->addSubview(inner);
    input->zoomWheel({50, 150}, 1);
    EXPECT_NEAR(scroll->zoomScale(), display::kWheelZoomStep, 1e-9);
    EXPECT_EQ(inner->contentOffset().x, 0);
}

TEST(FingerPinch, TheFirstTwoFingersOfOneDevicePinch)
{
    FingerPinch fingers;
    // The first number is the device and the second the finger on it, so a and elsewhere differ by
    // device alone.
    const FingerPinch::Finger a{1, 10}, b{1, 11}, c{1, 12}, elsewhere{2, 10};
    EXPECT_EQ(fingers.down(a, {0.4, 0.5}), FingerPinch::Step::None);
    EXPECT_EQ(fingers.moved(a, {0.4, 0.5}), FingerPinch::Step::None) << "one finger is no pinch";
    EXPECT_EQ(fingers.down(b, {0.6, 0.5}), FingerPinch::Step::Began);
    EXPECT_EQ(fingers.centre(), (Point{0.5, 0.5}));
    EXPECT_DOUBLE_EQ(fingers.scale(), 1);
    // The spread grows from 0.2 to 0.4, so the scale is 2, and the centre moves to (0.4 + 0.8) / 2
    // = 0.6.
    EXPECT_EQ(fingers.moved(b, {0.8, 0.5}), FingerPinch::Step::Changed);
    EXPECT_NEAR(fingers.scale(), 2, 1e-12);
    EXPECT_NEAR(fingers.centre().x, 0.6, 1e-12);
    EXPECT_NEAR(fingers.centre().y, 0.5, 1e-12);
    EXPECT_EQ(fingers.down(c, {0.1, 0.1}), FingerPinch::Step::None);
    EXPECT_EQ(fingers.moved(c, {0.9, 0.9}), FingerPinch::Step::None) << "a third finger is not part of it";
    EXPECT_NEAR(fingers.scale(), 2, 1e-12);
    // The spread is now 0.1 against the 0.2 it began with.
    EXPECT_EQ(fingers.moved(a, {0.7, 0.5}), FingerPinch::Step::Changed);
    EXPECT_NEAR(fingers.scale(), 0.5, 1e-12);
    EXPECT_EQ(fingers.up(a), FingerPinch::Step::Ended);
    EXPECT_FALSE(fingers.isPinching());
    EXPECT_EQ(fingers.up(c), FingerPinch::Step::None);
    // b never left, so a alone completes a new pair.
    EXPECT_EQ(fingers.down(a, {0.2, 0.2}), FingerPinch::Step::Began) << "two fingers down again pinch again";
    EXPECT_EQ(fingers.lost(), FingerPinch::Step::Ended);

    EXPECT_EQ(fingers.down(a, {0.4, 0.5}), FingerPinch::Step::None);
    EXPECT_EQ(fingers.down(elsewhere, {0.6, 0.5}), FingerPinch::Step::None) << "two devices";
    EXPECT_EQ(fingers.up(elsewhere), FingerPinch::Step::None);
    // Both fingers are at the same point, so the starting spread is 0 and a ratio to it would have
    // no value.
    EXPECT_EQ(fingers.down(b, {0.4, 0.5}), FingerPinch::Step::Began);
    EXPECT_DOUBLE_EQ(fingers.scale(), 1) << "fingers landing on one spot hold the scale at 1";
}

}
