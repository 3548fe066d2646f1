/*
 * Checks the view that stands in for a list without rows: when it appears, what it shows and what
 * its taps report. EmptyListScreen plays both data source and delegate; tests change its fields,
 * call reloadEmptyDataSet() with a row count and then read the view's parts. The source is asked
 * during that reload, so changes to the fields must come before it. While the view is visible it
 * covers the list and switches the list's scrolling off.
 */
#include "platform/ui/EmptyDataSetView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

// A screen that is the data source and delegate of its list's empty state.
class EmptyListScreen : public EmptyDataSetSource, public EmptyDataSetDelegate {
public:
    std::shared_ptr<const Image> imageForEmptyDataSet(EmptyDataSetView&) override { return image; }
    std::optional<EmptyDataSetText> titleForEmptyDataSet(EmptyDataSetView&) override { return EmptyDataSetText{title}; }
    std::optional<EmptyDataSetText> descriptionForEmptyDataSet(EmptyDataSetView&) override
    {
        return EmptyDataSetText{"请稍候再试", Font::systemFont(12)};
    }
    std::optional<EmptyDataSetText> buttonTitleForEmptyDataSet(EmptyDataSetView&) override
    {
        // An empty field becomes nullopt, which is how a source leaves a part out.
        if (buttonTitle.empty())
            return std::nullopt;
        return EmptyDataSetText{buttonTitle, Font::systemFont(15), Color::white()};
    }
    std::optional<Color> backgroundColorForEmptyDataSet(EmptyDataSetView&) override { return Color::hex("#F2F2F2"); }
    // Buttons and background have separate counters, so a tap that reached both handlers would
    // show.
    void emptyDataSetDidTapButton(EmptyDataSetView&) override { ++buttonTaps; }
    void emptyDataSetDidTapView(EmptyDataSetView&) override { ++viewTaps; }

    // One image object is kept and handed out each time, because a test compares the pointer that
    // the view holds.
    std::shared_ptr<const Image> image = Image::solid(Color::gray(0.5), {80, 60});
    std::string title = "网络不给力哦！";
    std::string buttonTitle = "重新加载";
    int buttonTaps = 0;
    int viewTaps = 0;
};

// Prepares a visible window with a list in it and the empty view as the list's subview, connected
// to its screen but not yet reloaded. Each test therefore starts with the first reload still to
// come.
class EmptyDataSetViewTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        window = Window::make();
        window->setHidden(false);
        // Fills the window below a 64-point bar: 64 + 603 = 667, the window's height.
        list = ScrollView::make(Rect{0, 64, 375, 603});
        window->addSubview(list);
        empty = EmptyDataSetView::make();
        list->addSubview(empty);
        screen = std::make_shared<EmptyListScreen>();
        // The fixture's own pointer keeps the screen alive for the whole test, however the view
        // holds its source and delegate.
        empty->setDataSource(screen);
        empty->setDelegate(screen);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> list;
    std::shared_ptr<EmptyDataSetView> empty;
    std::shared_ptr<EmptyListScreen> screen;
};

TEST_F(EmptyDataSetViewTest, ShowsOverAListWithNoRowsAndItsButtonCallsBack)
{
    // Any row at all means the list has content, so the view stays hidden.
    empty->reloadEmptyDataSet(3);
    EXPECT_FALSE(empty->isVisible());

    empty->reloadEmptyDataSet(0);
    ASSERT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->frame(), list->bounds());
    EXPECT_FALSE(list->isScrollEnabled()) << "the delegate did not allow scrolling";
    EXPECT_EQ(empty->titleLabel()->text(), "网络不给力哦！");
    EXPECT_EQ(empty->detailLabel()->text(), "请稍候再试");
    EXPECT_EQ(empty->button()->currentTitle(), "重新加载");
    EXPECT_EQ(empty->imageView()->image(), screen->image);
    // The parts are stacked from the top as image, title, description and button, and the
    // neighbours checked here may not touch or overlap.
    EXPECT_LT(empty->imageView()->frame().maxY(), empty->titleLabel()->frame().minY());
    EXPECT_LT(empty->detailLabel()->frame().maxY(), empty->button()->frame().minY());

    TouchDriver finger(window);
    finger.tap(*empty->button());
    EXPECT_EQ(screen->buttonTaps, 1);
    EXPECT_EQ(screen->viewTaps, 0);
    clock->advance(1);
    // The title is no control, so a tap on it counts as a tap on the view itself.
    finger.tap(*empty->titleLabel());
    EXPECT_EQ(screen->viewTaps, 1);
    EXPECT_EQ(screen->buttonTaps, 1);

    // Rows arrived: the list shows again.
    empty->reloadEmptyDataSet(1);
    EXPECT_FALSE(empty->isVisible());
    // Hiding must also give back the scrolling that was switched off while the view was shown.
    EXPECT_TRUE(list->isScrollEnabled());
}

TEST_F(EmptyDataSetViewTest, ATextLeftOutHidesItsPart)
{
    // Takes out the button through an empty title and the image through a null pointer; both are
    // read at the next reload.
    screen->buttonTitle.clear();
    screen->image = nullptr;
    empty->reloadEmptyDataSet(0);
    EXPECT_TRUE(empty->button()->isHidden());
    EXPECT_TRUE(empty->imageView()->isHidden());
    EXPECT_FALSE(empty->titleLabel()->isHidden());
    // Hidden parts leave no gap: the block from the title's top to the description's bottom is
    // centred in the list, within a point. With a block 43 high in 603 the top is 280, and 280 +
    // 43 / 2 = 301.5 = 603 / 2.
    EXPECT_NEAR(empty->titleLabel()->frame().minY() + (empty->detailLabel()->frame().maxY() - empty->titleLabel()->frame().minY()) / 2,
                list->bounds().height() / 2, 1);
}

}
