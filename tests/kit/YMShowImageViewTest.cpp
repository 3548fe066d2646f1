/*
 * Drives the picture viewer through simulated touches and checks its page number, label, zoom and
 * closing. SetUp puts an empty controller in a visible window and ties the tester to it; open()
 * then shows the viewer over that controller's view. Time moves only when a test advances the
 * tester, so each gesture helper ends by letting the gesture play out before anything is checked.
 * The viewer's close callback feeds the closes counter.
 */
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/SandboxFixture.h"
#include "kit/YMShowImageView.h"

#include <gtest/gtest.h>

using platform::testing::ScreenTester;
using vq::YMShowImageView;

class YMShowImageViewTest : public vqtest::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        host = platform::ui::ViewController::make();
        window = platform::ui::Window::make();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        tester = std::make_unique<ScreenTester>(window);
    }

    void TearDown() override
    {
        tester.reset();
        window.reset();
        host.reset();
        platform::ui::Application::sharedApplication().reset();
        SandboxTest::TearDown();
    }

    // Four pictures, opened on the one whose tag was tapped.
    std::shared_ptr<YMShowImageView> open(long tappedIndex)
    {
        std::vector<YMShowImageView::Picture> pictures;
        for (int i = 0; i < 4; ++i)
            pictures.emplace_back(platform::Image::solid(platform::Color::gray(0.2 * i), {300, 200}));
        auto view = YMShowImageView::make(window->bounds(), YMShowImageView::kFirstPictureTag + tappedIndex, pictures);
        view->show(host->view(), [this] { ++closes; });
        tester->advance(0.5);
        return view;
    }

    void swipe(const std::shared_ptr<YMShowImageView>& view, ScreenTester::Direction direction)
    {
        // A failed ASSERT in a helper leaves only the helper, so the calling test would still go
        // on to its own checks.
        ASSERT_TRUE(tester->swipe(view->scrollView(), direction, 250));
        tester->advance(1);
    }

    void doubleTap(platform::Point point)
    {
        tester->tapAt(point);
        tester->advance(0.1);
        tester->tapAt(point);
        tester->advance(1);
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> host;
    std::unique_ptr<ScreenTester> tester;
    // GoogleTest builds a new fixture for each test, so the count starts at 0 every time.
    int closes = 0;
};

TEST_F(YMShowImageViewTest, OpensOnTheTappedPictureAndCountsPagesAfterSwipes)
{
    auto view = open(1);
    EXPECT_DOUBLE_EQ(view->alpha(), 1);
    EXPECT_EQ(view->page(), 1);
    EXPECT_EQ(view->label()->text(), "2/4");
    EXPECT_EQ(view->scrollView()->contentOffset().x, 375);

    struct Step {
        ScreenTester::Direction direction;
        long page;
        const char* label;
    };
    // The third swipe pushes past the last picture and must leave both page and label unchanged.
    const Step steps[] = {
        {ScreenTester::Direction::Left, 2, "3/4"},
        {ScreenTester::Direction::Left, 3, "4/4"},
        {ScreenTester::Direction::Left, 3, "4/4"},
        {ScreenTester::Direction::Right, 2, "3/4"},
        {ScreenTester::Direction::Right, 1, "2/4"},
        {ScreenTester::Direction::Right, 0, "1/4"},
    };
    for (const auto& step : steps) {
        swipe(view, step.direction);
        EXPECT_EQ(view->page(), step.page);
        EXPECT_EQ(view->label()->text(), step.label);
    }
    EXPECT_EQ(closes, 0);
}

TEST_F(YMShowImageViewTest, DoubleTapZoomsAroundThePointAndPagingResetsTheNeighbours)
{
    auto view = open(0);
    auto first = view->pageScrollView(0);
    doubleTap({100, 300});
    EXPECT_DOUBLE_EQ(first->zoomScale(), 1.9);
    EXPECT_EQ(closes, 0) << "the taps of a double tap do not close";
    // A visible width of 375 / 1.9, about 197.4, centred on x = 100 begins near 1.3, so even this
    // point left of the middle gives a positive offset.
    EXPECT_GT(first->contentOffset().x, 0);

    doubleTap({100, 300});
    EXPECT_DOUBLE_EQ(first->zoomScale(), 1);

    // Zooms in again so that the page change below has a scale to reset.
    doubleTap({200, 300});
    ASSERT_DOUBLE_EQ(first->zoomScale(), 1.9);
    view->scrollView()->setContentOffset({375, 0});
    view->scrollViewDidEndDecelerating(*view->scrollView());
    EXPECT_EQ(view->page(), 1);
    EXPECT_DOUBLE_EQ(first->zoomScale(), 1) << "the page beside goes back to scale 1";

    // A zoomed page that settles does not move the page number.
    view->scrollViewDidEndDecelerating(*view->pageScrollView(1));
    EXPECT_EQ(view->page(), 1);

    // One tap with no second one closes the viewer. The total of 1 also shows that none of the
    // three double taps closed it.
    tester->tapAt({200, 300});
    tester->advance(1);
    EXPECT_EQ(closes, 1);
}

TEST_F(YMShowImageViewTest, AnUnknownTagOpensTheNearestPicture)
{
    auto view = open(9);
    EXPECT_EQ(view->page(), 3);
    EXPECT_EQ(view->label()->text(), "4/4");
    // Half of 375 by 667 around (100, 100) starts at (6.25, -66.75): the rectangle is not pushed
    // back inside the view when its origin turns negative.
    EXPECT_EQ(YMShowImageView::zoomRectForScale(2, {100, 100}, *view->scrollView()),
              (platform::Rect{100 - 375 / 4.0, 100 - 667 / 4.0, 375 / 2.0, 667 / 2.0}));
}
