// A long post unfolded from the feed ("全文"): its whole text is laid out off the main thread, so
// the screen keeps answering, and the row then shows all of it.
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/MomentLayout.h"
#include "classcircle/MomentScreen.h"
#include "ui/ZKTextView.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

#include <string>

namespace {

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

}
