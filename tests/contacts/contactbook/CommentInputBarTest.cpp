/*
 * Puts a comment input bar at the foot of a real screen and checks its height, its scrolling, and
 * what it tells its delegate. Text gets in two ways: typed through the screen tester, or set on
 * the field and followed by a hand call to textViewDidChange. The bar's answers come back through
 * a recorder as signed height changes and sent comments. Tests compare those lists with the bar's
 * frame, so both the number of calls and their values matter.
 */
#include "contacts/contactbook/ZQCommentInputView.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "tests/contacts/contactbook/ContactBookRoadFixture.h"

using vq::ZQCommentInputView;

namespace {

// Appends each callback in order, so a test can tell one report from two, and an empty comment
// from no comment.
struct CommentBarRecorder : vq::ZQCommentInputViewDelegate {
    std::vector<double> changes;
    std::vector<std::string> comments;
    void ZQCommentInputViewDidComment(ZQCommentInputView&, const std::string& comment) override { comments.push_back(comment); }
    void inputViewHeightChanged(double change) override { changes.push_back(change); }
};

}

class CommentInputBarTest : public vqtest::ContactBookRoadTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first: it signs the parent in, and the inherited screen is used
        // below.
        vqtest::ContactBookRoadTest::SetUp();
        const auto size = platform::Screen::main().size();
        oneLine = ZQCommentInputView::oneLineHeight();
        // The top is placed one line above the screen's foot, so the bottom edge equals the screen
        // height. With a height of 800 and a line of 50, y is 750 and the bottom 800.
        bar = ZQCommentInputView::initWithFrame({0, size.height - oneLine, size.width, oneLine});
        bar->setInputViewDelegate(recorder);
        screen->view()->addSubview(bar);
        bar->layoutIfNeeded();
    }

    // Sends text through the tester rather than setText, then lets the screen settle. It returns
    // void because ASSERT_TRUE can't be used in a function that returns a value.
    void type(const std::string& text)
    {
        auto t = tester();
        ASSERT_TRUE(t.typeInto(bar->getInputTextField(), text));
        settle();
    }

    double bottom() const { return bar->frame().maxY(); }

    double oneLine = 0;
    std::shared_ptr<ZQCommentInputView> bar;
    std::shared_ptr<CommentBarRecorder> recorder = std::make_shared<CommentBarRecorder>();
};

TEST_F(CommentInputBarTest, AWrappingLineGrowsTheBarUpwardsAndDeletingItShrinksIt)
{
    const double fixedBottom = bottom();
    EXPECT_DOUBLE_EQ(bar->oldFrameHeight(), oneLine);
    // The sentence has no line break, so growth can only come from wrapping at the field's width.
    type("这是一条比较长的评论，写到第二行的时候输入框会向上长高一行");
    ASSERT_EQ(recorder->changes.size(), 1u);
    EXPECT_GT(recorder->changes[0], 0);
    EXPECT_DOUBLE_EQ(bar->frame().height(), oneLine + recorder->changes[0]);
    EXPECT_DOUBLE_EQ(bottom(), fixedBottom);

    // The change handler is called by hand after setText. If the first report was 20, this one
    // must be -20, which brings the frame back to one line.
    bar->getInputTextField()->setText("短");
    bar->textViewDidChange(*bar->getInputTextField());
    ASSERT_EQ(recorder->changes.size(), 2u);
    EXPECT_DOUBLE_EQ(recorder->changes[1], -recorder->changes[0]);
    EXPECT_DOUBLE_EQ(bar->frame().height(), oneLine);
}

TEST_F(CommentInputBarTest, FiveLinesAndMoreNoLongerGrowTheBar)
{
    std::string lines;
    // Each pass adds a numbered line before the closing one: the first text has two lines, the
    // last has five.
    for (int i = 0; i < 4; ++i) {
        lines += "第" + std::to_string(i + 1) + "行\n";
        bar->getInputTextField()->setText(lines + "末行");
        bar->textViewDidChange(*bar->getInputTextField());
    }
    const double tallest = bar->frame().height();
    const auto reported = recorder->changes.size();
    EXPECT_GT(tallest, oneLine);
    // Four numbered lines plus three more make seven. Comparing the report count as well as the
    // height also rules out a report of zero change.
    bar->getInputTextField()->setText(lines + "多一行\n再多一行\n还有一行");
    bar->textViewDidChange(*bar->getInputTextField());
    EXPECT_DOUBLE_EQ(bar->frame().height(), tallest);
    EXPECT_EQ(recorder->changes.size(), reported);
}

TEST_F(CommentInputBarTest, TheReturnKeyIsTheDoneKey)
{
    EXPECT_EQ(bar->getInputTextField()->returnKeyType(), platform::ui::ReturnKeyType::Done);
}

// With the caret on a line below what shows, the text scrolls until the caret's bottom stands 8
// points above the view's bottom, wherever the caret is in the text.
TEST_F(CommentInputBarTest, TheCaretBelowTheViewIsScrolledIntoSightWithEightPointsToSpare)
{
    std::string text;
    for (int i = 1; i <= 9; ++i)
        text += "第" + std::to_string(i) + "行\n";
    auto field = bar->getInputTextField();
    field->setText(text + "末行");
    bar->textViewDidChange(*field);
    // Lets the layout for the ten-line text finish before the caret is moved.
    settle();
    // The caret at the end of the seventh line, the text scrolled back to its top.
    std::string sevenLines;
    for (int i = 1; i <= 7; ++i)
        sevenLines += "第" + std::to_string(i) + "行" + (i < 7 ? "\n" : "");
    // Selections count UTF-16 units, not the bytes of std::string: seven lines of three units plus
    // six line breaks give 27. The seventh line has no break after it, so the caret stays at its
    // end instead of starting the eighth.
    field->setSelectedRange({platform::utf16::length(sevenLines), 0});
    field->setContentOffset({0, 0});
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    platform::TextStyle style;
    style.font = field->font();
    // Text wraps between the side insets, so they come off the width before measuring. The height
    // of seven lines plus the top inset is then the caret's bottom in content coordinates.
    const double width = field->bounds().width() - field->textContainerInset().left - field->textContainerInset().right;
    const double caretBottom = field->textContainerInset().top + platform::TextMeasure::size(sevenLines, style, width).height;
    // At offset zero the caret has to lie below the visible part, or no scrolling would be needed
    // and the next check would prove little.
    ASSERT_GT(caretBottom, field->bounds().height());
    // Offset plus height is the visible bottom in content coordinates. With a height of 110 and a
    // caret bottom of 160, the offset must be 58, since 58 + 110 - 160 = 8.
    EXPECT_NEAR(field->contentOffset().y + field->bounds().height() - caretBottom, 8, 0.5);
    EXPECT_LT(field->contentOffset().y + field->bounds().height(), field->contentSize().height) << "not the text's end";
}

TEST_F(CommentInputBarTest, ReturnSendsTheTextAndPutsTheBarBackToOneLine)
{
    type("这是一条比较长的评论，写到第二行的时候输入框会向上长高一行");
    // The bar must have grown first, otherwise its return to one line would show nothing.
    ASSERT_FALSE(recorder->changes.empty());
    tester().pressReturn();
    settle();
    ASSERT_EQ(recorder->comments.size(), 1u);
    EXPECT_EQ(recorder->comments[0], "这是一条比较长的评论，写到第二行的时候输入框会向上长高一行");
    EXPECT_EQ(bar->getInputTextField()->text(), "");
    EXPECT_DOUBLE_EQ(bar->frame().height(), oneLine);
    EXPECT_DOUBLE_EQ(bottom(), platform::Screen::main().size().height);
    // The send itself reports nothing; the next edit reports the shrinking.
    ASSERT_EQ(recorder->changes.size(), 1u);
    bar->textViewDidChange(*bar->getInputTextField());
    ASSERT_EQ(recorder->changes.size(), 2u);
    EXPECT_LT(recorder->changes[1], 0);
}

TEST_F(CommentInputBarTest, AnEmptyReturnStillSendsAnEmptyComment)
{
    bar->becomeFirstResponderForInputTextField();
    settle();
    tester().pressReturn();
    settle();
    // One empty string in the list means the delegate was called once; an empty list would mean it
    // wasn't called.
    EXPECT_EQ(recorder->comments, (std::vector<std::string>{""}));
    EXPECT_EQ(bar->getInputTextField()->text(), "");
}

TEST_F(CommentInputBarTest, TheKeyboardOfAnotherFieldLeavesTheHiddenBarAlone)
{
    bar->setHidden(true);
    auto field = platform::ui::TextField::make();
    field->setFrame({10, 100, 200, 30});
    screen->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    settle();
    // Posted by hand with only a name. The same post comes again below, when the bar's own field
    // has the focus, and there the bar must appear.
    platform::NotificationCenter::defaultCenter().post(platform::ui::Keyboard::kDidShowNotification);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(field->isFirstResponder());

    ASSERT_TRUE(bar->getInputTextField()->becomeFirstResponder());
    settle();
    platform::NotificationCenter::defaultCenter().post(platform::ui::Keyboard::kDidShowNotification);
    EXPECT_FALSE(bar->isHidden());
}
