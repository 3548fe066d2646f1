/*
 * Drives pull-to-refresh and load-more controls attached to a scroll view and checks their state,
 * label, refresh count and the room they take in the list's insets. Most drags are given to the
 * scroll view directly; one test sends touches through the window. A control calls its block when
 * a refresh starts and stays refreshing until its owner ends it, so the tests play the owner. The
 * refresh count is shared by the blocks of a test and only ever grows.
 */
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

using namespace platform;
using namespace platform::ui;
using State = RefreshComponent::State;

namespace {

class RefreshControlTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        window = Window::make();
        window->setHidden(false);
        list = ScrollView::make(Rect{0, 0, 375, 600});
        window->addSubview(list);
        list->setContentSize({375, 2000});
    }

    // A finger pulls the content down by `distance` points (negative: pushes it up), then lets go.
    void pull(double distance, bool release = true)
    {
        // The drag distance is the total since the finger went down, not a step: 30, then 80, then
        // 40 moves the content back up by 40 at the end.
        list->beginDragging();
        list->dragTo({0, distance});
        if (release)
            list->endDragging();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> list;
    int refreshes = 0;
};

TEST_F(RefreshControlTest, HeaderGoesPullingWhenPulledPastItsHeightAndRefreshesOnRelease)
{
    auto header = RefreshHeader::make([this] { ++refreshes; });
    header->attachTo(list);
    EXPECT_EQ(header->frame(), (Rect{0, -RefreshHeader::kHeight, 375, RefreshHeader::kHeight}));
    EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");

    pull(30, false);
    EXPECT_EQ(header->state(), State::Idle);
    // The content follows the finger point for point here, so 30 points of pull are 30 parts of
    // the header's height.
    EXPECT_NEAR(header->pullingPercent(), 30 / RefreshHeader::kHeight, 1e-9);
    list->dragTo({0, 80});
    EXPECT_EQ(header->state(), State::Pulling);
    EXPECT_EQ(header->stateLabel()->text(), "松开立即刷新");
    list->dragTo({0, 40});
    EXPECT_EQ(header->state(), State::Idle) << "pushed back before letting go";
    list->endDragging();
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(list->contentOffset().y, 0);

    pull(80);
    EXPECT_EQ(header->state(), State::Refreshing);
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新数据中...");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(list->contentInset().top, RefreshHeader::kHeight);
    EXPECT_EQ(list->contentOffset().y, -RefreshHeader::kHeight) << "held open while refreshing";
    // A longer pull during a refresh must not start another one.
    pull(120);
    EXPECT_EQ(refreshes, 1);

    header->endRefreshing();
    EXPECT_EQ(header->state(), State::Idle);
    EXPECT_EQ(list->contentInset().top, 0);
    EXPECT_EQ(list->contentOffset().y, 0);

    // In code, as a retry button does it.
    header->beginRefreshing();
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(list->contentOffset().y, -RefreshHeader::kHeight);
    header->endRefreshing();
}

TEST_F(RefreshControlTest, AFingerDragPullsTheHeaderOfAShortList)
{
    // The content is shorter than the list, so there is nothing to scroll. The test turns on no
    // bouncing itself; the list must still give way to the finger.
    list->setContentSize({375, 100});
    auto header = RefreshHeader::make([this] { ++refreshes; });
    header->attachTo(list);
    TouchDriver finger(window);
    // A path of 160 points in 8 steps, well past the 80 that was enough to refresh above.
    finger.drag({180, 100}, {180, 260}, 8);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(header->isRefreshing());
    // The owner ends at once (an answer from cache): the list settles back.
    header->setRefreshingBlock([&] { ++refreshes; header->endRefreshing(); });
    // Ends the first refresh, which is still running; until then a new drag could not start
    // another. The clock then lets the list settle before the finger returns.
    header->endRefreshing();
    clock->advance(1);
    finger.drag({180, 100}, {180, 260}, 8);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(header->state(), State::Idle);
    EXPECT_EQ(list->contentOffset().y, 0);
}

TEST_F(RefreshControlTest, FooterLoadsAtTheEndUntilNoMoreDataAndNotWhileHidden)
{
    auto footer = RefreshFooter::make([this] { ++refreshes; });
    footer->attachTo(list);
    EXPECT_EQ(list->contentInset().bottom, RefreshFooter::kHeight);
    EXPECT_EQ(footer->frame().minY(), 2000);
    // The offset at which the footer is fully in view: content height plus the footer's inset,
    // less the 600 points the list shows.
    const double bottom = 2000 + RefreshFooter::kHeight - 600;

    // Stops 100 points short, so nothing loads yet and the push of 100 that follows arrives
    // exactly at the end.
    list->setContentOffset({0, bottom - 100});
    EXPECT_EQ(refreshes, 0);
    pull(-100);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(footer->state(), State::Refreshing);

    // The page came back empty.
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->state(), State::NoMoreData);
    EXPECT_EQ(footer->stateLabel()->text(), "已经全部加载完毕");
    // Going to the top and back makes a fresh arrival at the end, which would load again if the
    // state did not forbid it.
    list->setContentOffset({0, 0});
    list->setContentOffset({0, bottom});
    EXPECT_EQ(refreshes, 1);

    footer->resetNoMoreData();
    EXPECT_EQ(footer->stateLabel()->text(), "点击或上拉加载更多");
    list->setContentOffset({0, 0});
    list->setContentOffset({0, bottom});
    EXPECT_EQ(refreshes, 2);
    // More rows arrived: the footer follows the content.
    footer->endRefreshing();
    list->setContentSize({375, 3000});
    EXPECT_EQ(footer->frame().minY(), 3000);

    footer->setHidden(true);
    EXPECT_EQ(list->contentInset().bottom, 0);
    // With the footer's inset gone, the end of the content is at 3000 - 600 = 2400. Reaching it
    // must load nothing.
    list->setContentOffset({0, 3000 - 600});
    EXPECT_EQ(refreshes, 2);
    footer->setHidden(false);
    EXPECT_EQ(list->contentInset().bottom, RefreshFooter::kHeight);
}

TEST_F(RefreshControlTest, AShortListLoadsMoreOnADragUpOnly)
{
    // The end of the content is in view from the start, so position cannot be the trigger; the
    // direction of the drag has to decide.
    list->setContentSize({375, 300});
    auto footer = RefreshFooter::make([this] { ++refreshes; });
    footer->attachTo(list);
    list->setAlwaysBounceVertical(true);
    pull(60);
    EXPECT_EQ(refreshes, 0) << "a pull down is the header's";
    pull(-60);
    EXPECT_EQ(refreshes, 1);
}

}
