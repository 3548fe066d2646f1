// A long post unfolded from the feed ("全文"): its whole text is laid out off the main thread, so
// the screen keeps answering; the row shows its first lines at once and then all of it.
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/MomentLayout.h"
#include "classcircle/MomentScreen.h"
#include "kit/ZKTextView.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/ImageContext.h"

#include <cairo.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The worker that lays texts out ahead, taken until release: the steps queued behind it wait.
class HeldAheadQueue {
public:
    HeldAheadQueue()
    {
        vq::ZKTextView::aheadQueue().async([gate = m_gate] { gate->wait(); });
    }
    ~HeldAheadQueue() { release(); }

    void release()
    {
        if (!std::exchange(m_released, true))
            m_gate->signal();
    }

private:
    std::shared_ptr<platform::dispatch::Semaphore> m_gate = std::make_shared<platform::dispatch::Semaphore>(0);
    bool m_released = false;
};

class LongPostUnfoldTest : public vqtest::FeedScreenTest {
protected:
    std::shared_ptr<vq::ClassNewsTableViewCell> row0()
    {
        return std::dynamic_pointer_cast<vq::ClassNewsTableViewCell>(
            feed->classNewsTableView()->cellForRowAtIndexPath(platform::ui::IndexPath{0, 0}));
    }
};

std::string longText(std::size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "请联系 1381234" + std::to_string(1000 + i % 9000) + " 或老师，The children read together. ";
    return text;
}

TEST_F(LongPostUnfoldTest, ALongPostUnfoldsOnceItsWholeTextIsLaidOutOffTheMainThread)
{
    open();
    auto record = moment("long-1");
    record->content = longText(64 * 1024);
    vq::prepareMomentLayout(record, {});
    feed->setModel(record);
    tester->pumpUntilIdle();
    auto cell = row0();
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->unfoldButton->isHidden());
    const double folded = cell->textView->frame().height();
    EXPECT_EQ(folded, 4 * vq::ZKTextView::kLineHeight);

    ASSERT_TRUE(tester->tap(cell->unfoldButton));
    EXPECT_TRUE(record->foldOrNot) << "the tap lays nothing out on the main thread; the post waits for its lines";
    ASSERT_TRUE(loop().runUntil([&] { return !record->foldOrNot; }));
    tester->pumpUntilIdle();

    // The same text laid out on the main thread (another old text: not the typeset the worker made).
    auto alone = vq::ZKTextView::make({0, 0, vq::MomentScreen::width() - 81, 0});
    alone->setOldString("another", record->completionShuoshuo);
    alone->setIsFold(false);
    cell = row0();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textView->frame().height(), alone->getTextHeight());
    EXPECT_GT(alone->getTextHeight(), 100 * vq::ZKTextView::kLineHeight);
    EXPECT_EQ(cell->unfoldButton->currentTitle(), vq::kTextFold);

    // Folding takes no layout at all (the control is far down the unfolded row, off the screen).
    cell->unfoldButton->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_TRUE(record->foldOrNot);
    tester->pumpUntilIdle();
    EXPECT_EQ(row0()->textView->frame().height(), folded);
}

// The pixels a text view draws for its first screenful of lines.
std::vector<unsigned char> firstScreenful(vq::ZKTextView& view)
{
    const platform::Rect top{0, 0, view.bounds().width(), 32 * vq::ZKTextView::kLineHeight};
    platform::ImageContext context(top.size, 1);
    view.draw(context, top);
    const auto image = context.image();
    cairo_surface_t* surface = image->surface();
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    return {data, data + stride * static_cast<std::size_t>(image->pixelHeight())};
}

TEST_F(LongPostUnfoldTest, ALongPostShowsItsFirstLinesAtOnceAndGrowsWithoutMovingWhatTheParentReads)
{
    // Where the parent reads while the rest of the post comes: the row to keep in place, and how
    // far into it.
    struct Reading {
        const char* where;
        int row;
        double into;
    };
    open();
    auto table = feed->classNewsTableView();
    for (const Reading reading : {Reading{"the next post", 1, 30}, Reading{"the post itself, further down", 0, 900}}) {
        SCOPED_TRACE(reading.where);
        auto record = moment(std::string("long-") + reading.where);
        // A text of its own: none laid out before.
        record->content = std::string(reading.where) + " " + longText(64 * 1024);
        vq::prepareMomentLayout(record, {});
        feed->setModel(record);
        table->setContentOffset({0, 0});
        tester->pumpUntilIdle();
        ASSERT_GE(table->numberOfSections(), 2);
        auto cell = row0();
        ASSERT_TRUE(cell);

        // The tap queues the first lines; what comes after them waits until the test lets it.
        ASSERT_TRUE(tester->tap(cell->unfoldButton));
        HeldAheadQueue held;
        ASSERT_TRUE(loop().runUntil([&] { return !record->foldOrNot; }));
        tester->pump();
        cell = row0();
        ASSERT_TRUE(cell);
        const double shown = cell->textView->frame().height();
        EXPECT_GE(shown, vq::ZKTextView::kLinesShownFirst * vq::ZKTextView::kLineHeight);
        EXPECT_EQ(cell->unfoldButton->currentTitle(), vq::kTextFold);
        const auto firstShown = firstScreenful(*cell->textView);
        auto alone = vq::ZKTextView::make({0, 0, vq::MomentScreen::width() - 81, 0});
        alone->setOldString("another", record->completionShuoshuo);
        alone->setIsFold(false);
        const double whole = alone->getTextHeight();
        EXPECT_LT(shown, whole) << "the first lines show before the whole text is laid out";

        // The parent reads on while the rest of the post comes.
        const double rowShown = table->rectForRow(platform::ui::IndexPath{0, 0}).height();
        const platform::ui::IndexPath read{reading.row, 0};
        table->setContentOffset({0, table->rectForRow(read).y() + reading.into});
        tester->pump();
        ASSERT_EQ(table->indexPathsForVisibleRows().front(), read);
        held.release();
        tester->pumpUntilIdle();

        // The post grew to its whole text, and what the parent reads stands where it stood.
        EXPECT_EQ(table->rectForRow(platform::ui::IndexPath{0, 0}).height() - rowShown, whole - shown);
        EXPECT_NEAR(table->contentOffset().y - table->rectForRow(read).y(), reading.into, 1e-6);
        EXPECT_EQ(table->indexPathsForVisibleRows().front(), read);
        EXPECT_DOUBLE_EQ(record->contentUnFoldHeight(), whole);

        // Back at the post: its row ends with the whole text, its first lines as they were shown.
        table->setContentOffset({0, 0});
        tester->pumpUntilIdle();
        cell = row0();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textView->frame().height(), whole);
        EXPECT_EQ(cell->textView->getTextLines(), alone->getTextLines());
        EXPECT_TRUE(firstScreenful(*cell->textView) == firstShown);
    }
}

}
