/*
 * Checks offsets, dragging, paging and zooming of a scroll view, and the order in which it reports
 * them. ScrollRecorder writes each delegate call into one log that the tests compare. Most tests
 * drive beginDragging, dragTo and endDragging by hand; one sends touches through the root view.
 * The fixture shows 600 of 2000 points of content, which leaves offsets from 0 to 1400 at rest.
 */
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchDriver.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

class ScrollRecorder : public ScrollViewDelegate {
public:
    // Logs the vertical offset alone, cut to a whole number.
    void scrollViewDidScroll(ScrollView& s) override { log.push_back("scroll " + std::to_string(int(s.contentOffset().y))); }
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willDrag"); }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override
    {
        log.push_back(decelerate ? "endDrag decelerating" : "endDrag");
        // Adds a top inset in the middle of the release, before the view settles. The comparison
        // is negative because pulling down past the top gives offsets below 0.
        if (holdOpenAbove && s.contentOffset().y < -*holdOpenAbove)
            s.setContentInset({*holdOpenAbove, 0, 0, 0});
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("willDecelerate"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("endDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { log.push_back("endAnimation"); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewDidZoom(ScrollView& s) override { log.push_back("zoom " + std::to_string(s.zoomScale())); }

    std::vector<std::string> log;
    std::optional<double> holdOpenAbove;
    // While this is null the delegate offers nothing to zoom.
    std::shared_ptr<View> zoomView;
};

class ScrollViewTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        root = View::make({0, 0, 375, 667});
        scroll = ScrollView::make({0, 0, 375, 600});
        scroll->setContentSize({375, 2000});
        root->addSubview(scroll);
        // Attached last, so that setting up the content leaves nothing in the log.
        scroll->setDelegate(recorder);
    }

    std::shared_ptr<View> root;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<ScrollRecorder> recorder = std::make_shared<ScrollRecorder>();
};

}

TEST_F(ScrollViewTest, SettingTheOffsetScrollsAndAnimatedEndsLater)
{
    scroll->setContentOffset({0, 100});
    scroll->setContentOffset({0, 100});  // no change, no report
    // The new offset is reported at once; the end of the animation waits for the clock to move.
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"scroll 100", "scroll 300"}));
    clock->advance(0.3);
    EXPECT_EQ(recorder->log.back(), "endAnimation");
}

TEST_F(ScrollViewTest, PullingPastTheTopBouncesBackInPlatformOrder)
{
    scroll->beginDragging();
    // Content follows the finger, so a drag of +80 lowers the offset to -80.
    scroll->dragTo({0, 80});
    EXPECT_EQ(scroll->contentOffset().y, -80);
    scroll->endDragging();
    // Back at the edge with no clock advance: the bounce is finished when endDragging returns.
    EXPECT_EQ(scroll->contentOffset().y, 0);
    const std::vector<std::string> expected{"willDrag", "scroll -80", "endDrag decelerating", "willDecelerate", "scroll 0", "endDecelerating"};
    EXPECT_EQ(recorder->log, expected);
}

TEST_F(ScrollViewTest, AnInsetSetOnReleaseHoldsTheContentOpen)
{
    recorder->holdOpenAbove = 60;
    scroll->beginDragging();
    scroll->dragTo({0, 90});
    scroll->endDragging();
    // The pull reaches -90, beyond the 60 to hold open. The inset set in scrollViewDidEndDragging
    // moves the resting place from 0 to -60, so the view must read its insets after that call.
    EXPECT_EQ(scroll->contentOffset().y, -60);
}

TEST_F(ScrollViewTest, WithoutBounceTheContentStopsAtItsEdges)
{
    scroll->setBounces(false);
    scroll->beginDragging();
    scroll->dragTo({0, 80});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->dragTo({0, -5000});
    // The furthest offset is content less frame: 2000 - 600 = 1400.
    EXPECT_EQ(scroll->contentOffset().y, 1400);
    scroll->endDragging();
    // Already at rest on an edge, so no deceleration follows the release.
    EXPECT_EQ(recorder->log.back(), "endDrag");
}

TEST_F(ScrollViewTest, ShortContentDoesNotMoveUnlessAskedToBounce)
{
    // 100 points of content in a 600-point frame leave nothing to scroll; the drag moves it once
    // alwaysBounceVertical is set.
    scroll->setContentSize({375, 100});
    scroll->beginDragging();
    scroll->dragTo({0, 50});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->endDragging();
    scroll->setAlwaysBounceVertical(true);
    scroll->beginDragging();
    scroll->dragTo({0, 50});
    EXPECT_EQ(scroll->contentOffset().y, -50);
    scroll->endDragging();
}

TEST_F(ScrollViewTest, PagingRestsOnTheNearestPage)
{
    scroll->setContentSize({375 * 4, 600});
    scroll->setPagingEnabled(true);
    struct Case {
        double drag;
        double page;
    };
    // The cases run on from one another. From 0, -200 gives offset 200, nearest to 375, page 1.
    // Then 475 stays on page 1, 625 goes to page 2, and +300 gives 450, back to page 1. The last
    // two overshoot and end on the first and last pages, so reordering the cases changes their
    // results.
    for (const Case c : {Case{-200, 1}, Case{-100, 1}, Case{-250, 2}, Case{+300, 1}, Case{+800, 0}, Case{-5000, 3}}) {
        scroll->beginDragging();
        scroll->dragTo({c.drag, 0});
        scroll->endDragging();
        EXPECT_EQ(scroll->contentOffset().x, c.page * 375) << c.drag;
        EXPECT_EQ(recorder->log.back(), "endDecelerating");
    }
}

TEST_F(ScrollViewTest, AFingerDragOverAChildScrollsTheContent)
{
    auto child = View::make({0, 0, 375, 2000});
    scroll->addSubview(child);
    TouchDriver touches(root);
    // The child lies under the finger, yet the 300-point upward drag must reach the scroll view
    // around it.
    touches.drag({100, 500}, {100, 200});
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_EQ(recorder->log.front(), "willDrag");
    EXPECT_EQ(recorder->log.back(), "endDrag");
}

TEST_F(ScrollViewTest, ZoomScalesTheZoomViewWithinItsLimits)
{
    scroll->setZoomScale(2);  // no view for zooming yet
    EXPECT_EQ(scroll->zoomScale(), 1);
    recorder->zoomView = View::make({0, 0, 375, 2000});
    scroll->addSubview(recorder->zoomView);
    scroll->setMinimumZoomScale(0.5);
    scroll->setMaximumZoomScale(3);
    scroll->setZoomScale(5);
    EXPECT_EQ(scroll->zoomScale(), 3);
    // The content size is scaled along with the zoom view, from 375 x 2000.
    EXPECT_EQ(scroll->contentSize(), (Size{375 * 3, 6000}));
    EXPECT_EQ(recorder->zoomView->frame(), (Rect{0, 0, 375 * 3, 6000}));
    scroll->setZoomScale(0.1);
    EXPECT_EQ(scroll->zoomScale(), 0.5);
    // Half of the unscaled 375 x 2000, not of the tripled size: the scale is absolute and does not
    // build on the previous one.
    EXPECT_EQ(scroll->contentSize(), (Size{187.5, 1000}));
    // std::to_string writes a double with six decimals.
    EXPECT_EQ(recorder->log.back(), "zoom 0.500000");
}
