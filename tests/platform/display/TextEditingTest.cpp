// Text editing as a parent at a desktop does it, through the input translator: the pointer places
// the caret and selects, the line keys follow the lines of a multi-line text, undo and redo walk
// back and forth through typing, pastes and cuts, and keys and wheel turns travel the responder
// chain to whoever takes them.
#include "platform/display/WheelScroll.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/ui/KeyboardText.h"
#include "tests/platform/display/DesktopInputFixture.h"
#include "tests/support/EditingKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
namespace keys = vqtest::keys;

namespace {

// Helpers that turn pieces of text into pointer positions, so the tests can speak of characters
// and do not depend on exact glyph widths.
class TextEditing : public vqtest::DesktopInputTest {
protected:
    // A focused field at x 10 holding the text, with the caret at its end.
    std::shared_ptr<TextField> focusedField(const std::string& text, bool secure = false)
    {
        auto field = addField({10, 100, 300, 40});
        field->setSecureTextEntry(secure);
        field->setText(text);
        // Near the field's right edge at x 310 and past the short texts used here, so the click
        // both focuses the field and leaves the caret at the end.
        click({305, 120});
        // Later clicks are no second click of this one.
        clock->advance(1);
        return field;
    }

    // The point in the field's line just left of where `before` ends.
    Point after(const TextField& field, const std::string& before) const
    {
        // The field starts at x 10. One point less than the measured width lands inside the last
        // character, nearest to its right edge. For an empty string that would give 9, outside the
        // field, so 11 is the least.
        return {std::max(11.0, 10 + TextMeasure::size(before, field.font()).width - 1), 120};
    }

    void type(const std::string& text)
    {
        // Sends one character per call, as key presses do. The undo tests depend on this, since
        // text committed in one call forms a single step.
        for (const auto& character : keyboardtext::characters(text))
            input->text(character);
    }

    void drag(Point from, Point to)
    {
        input->buttonDown(from);
        input->pointerMoved({(from.x + to.x) / 2, (from.y + to.y) / 2});
        input->pointerMoved(to);
        input->buttonUp(to);
    }
};

// Where a click in "hello world" puts what is typed next.
struct ClickRow {
    const char* name;
    // Given in the real characters even for a secure field, where the test turns it into as many
    // dots.
    std::string clickedAfter;
    bool selectAllFirst;
    bool secure;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const ClickRow& row)
{
    return out << row.name;
}

class ClickTable : public TextEditing, public ::testing::WithParamInterface<ClickRow> {};

TEST_P(ClickTable, TypingGoesWhereTheClickPutTheCaret)
{
    const auto& row = GetParam();
    auto field = focusedField("hello world", row.secure);
    // If the click failed to drop this selection, the typed "Y" would replace the entire text.
    if (row.selectAllFirst)
        input->key(keys::kSelectAll);
    // A secure field shows a dot for each character.
    std::string shownBefore;
    // Walks byte by byte, which is enough because the rows hold ASCII only. The position has to be
    // measured from what the field draws, and dots are not as wide as the letters.
    for (std::size_t i = 0; i < row.clickedAfter.size(); ++i)
        shownBefore += row.secure ? std::string("\u2022") : row.clickedAfter.substr(i, 1);
    click(after(*field, shownBefore));
    EXPECT_EQ(field->selectedRange().length, 0u) << "a click leaves no selection";
    input->text("Y");
    EXPECT_EQ(field->text(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClickTable, ::testing::Values(
    ClickRow{"BeforeTheSecondWord", "hello ", false, false, "hello Yworld"},
    ClickRow{"AtTheStart", "", false, false, "Yhello world"},
    ClickRow{"InsideAWord", "he", false, false, "heYllo world"},
    ClickRow{"AfterSelectAllTheSelectionGoes", "hello ", true, false, "hello Yworld"},
    ClickRow{"InASecureFieldByItsDots", "hel", false, true, "helYlo world"}),
    [](const ::testing::TestParamInfo<ClickRow>& row) { return std::string(row.param.name); });

TEST_F(TextEditing, AClickPastTheTextPutsTheCaretAtItsEnd)
{
    auto field = focusedField("hello world");
    // Moves the caret away from the end, where focusing left it, so that {11, 0} can only come
    // from the click.
    input->key(keys::kHome);
    click({300, 135});
    EXPECT_EQ(field->selectedRange().description(), "{11, 0}");
}

TEST_F(TextEditing, ADoubleClickSelectsAWordAndADragSelectsFromWhereItBegan)
{
    auto field = focusedField("hello big world");
    const Point inBig = after(*field, "hello b");
    click(inBig);
    // The clock has not moved since the first click, so the two count as a double click.
    click(inBig);
    EXPECT_EQ(field->selectedRange().description(), "{6, 3}") << "the word under a double click";

    clock->advance(1);
    // Runs from offset 7 back to 1, which is location 1 and length 6. The fixed end stays at 7, so
    // the shift key that follows moves 1 to 2 and leaves {2, 5}.
    drag(after(*field, "hello w"), after(*field, "h"));
    EXPECT_EQ(field->selectedRange().description(), "{1, 6}") << "a drag leftwards selects back to its start";
    input->key(keys::kSelectRight);
    EXPECT_EQ(field->selectedRange().description(), "{2, 5}") << "the shift keys move the end the drag moved";

    clock->advance(1);
    // Ends beyond the text, so the selection runs from 2 to the end at 15. Typing "y" then
    // replaces all 13 characters after "he".
    drag(after(*field, "he"), {300, 120});
    EXPECT_EQ(field->selectedRange().description(), "{2, 13}");
    input->text("y");
    EXPECT_EQ(field->text(), "hey");
}

// A field being typed in inside a list that scrolls: a drag across its text selects, as in a
// field anywhere else, and the list stays where it is. Before the typing, a drag moves the list.
TEST_F(TextEditing, ADragInAFieldBeingTypedInSelectsInsteadOfScrollingTheListAroundIt)
{
    auto list = ScrollView::make({0, 0, 375, 667});
    list->setContentSize({375, 2000});
    root->addSubview(list);
    auto field = addField({10, 100, 300, 40}, list);
    field->setText("hello world");
    // The drag slants, as a hand's does, by more than a list needs to start moving.
    const auto slantedDrag = [&] {
        input->buttonDown(after(*field, "h"));
        // Six moves that go 120 points right and 24 up in all, from y 120 to 96, so the drag could
        // be either a selection or a scroll.
        for (int step = 1; step <= 6; ++step)
            input->pointerMoved({after(*field, "h").x + step * 20, 120.0 - step * 4});
        input->buttonUp({after(*field, "h").x + 120, 96});
        loop().pump();
    };
    slantedDrag();
    EXPECT_GT(list->contentOffset().y, 0) << "an unfocused field is part of the list a finger drags";
    // Brings the field back to where it was laid out. The click and the second drag use fixed
    // screen points and would miss it in a scrolled list.
    list->setContentOffset({0, 0});
    clock->advance(1);

    click({305, 120});
    clock->advance(1);
    slantedDrag();
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_TRUE(field->isFirstResponder());
    // The selection starts after the "h" where the button went down. Its length is only bounded
    // from below, because the exact end depends on the font.
    EXPECT_EQ(field->selectedRange().location, 1u) << field->selectedRange().description();
    EXPECT_GT(field->selectedRange().length, 3u) << field->selectedRange().description();
}

TEST_F(TextEditing, ASecureFieldsDoubleClickSelectsItAllAndItsCopyStaysOffThePasteboard)
{
    auto field = focusedField("secret words", true);
    // Measured in dots, since that is what the secure field shows. A point taken from the letters
    // could lie elsewhere.
    const Point inside = after(*field, "\u2022\u2022");
    click(inside);
    click(inside);
    EXPECT_EQ(field->selectedRange().description(), "{0, 12}") << "a secure field shows no words";
    // Known content put there first, so a copy that got through would show as a change.
    Pasteboard::generalPasteboard().setString("kept");
    input->key(keys::kCopy);
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "kept");
}

class MultiLineText : public TextEditing {
protected:
    void SetUp() override
    {
        TextEditing::SetUp();
        box = TextView::make({10, 100, 300, 300});
        root->addSubview(box);
        // Offsets the tests count on: the first line is 0 to 10, the second 11 to 17 and the third
        // 18 to 36, each end being the place before the line break or the end of the text.
        box->setText("first line\nsecond\nthird line is long");
        click({200, 380});
        // A fatal failure in SetUp keeps the test body from running, so no key is sent to a box
        // without focus.
        ASSERT_TRUE(box->isFirstResponder());
    }

    // The line of the text the offset lies on, by its first offset.
    std::size_t lineStartOf(std::size_t offset) const { return offset <= 10 ? 0 : offset <= 17 ? 11 : 18; }

    void caretAt(std::size_t offset) { box->setSelectedRange({offset, 0}); }
    std::size_t caret() const { return box->selectedRange().location; }

    std::shared_ptr<TextView> box;
};

TEST_F(MultiLineText, HomeAndEndGoToTheEndsOfTheLine)
{
    caretAt(13);
    input->key(keys::kHome);
    EXPECT_EQ(caret(), 11u);
    input->key(keys::kEnd);
    EXPECT_EQ(caret(), 17u);
    // Selects from the caret at 17 back to the line's start at 11, hence length 6.
    input->key(keys::kSelectHome);
    EXPECT_EQ(box->selectedRange().description(), "{11, 6}");
    caretAt(3);
    input->key(keys::kEnd);
    EXPECT_EQ(caret(), 10u) << "before the line break";
}

TEST_F(MultiLineText, UpAndDownMoveALineAtATimeKeepingTheirColumn)
{
    caretAt(10);  // the end of "first line"
    input->key(keys::kDown);
    EXPECT_EQ(caret(), 17u) << "the shorter line's end";
    input->key(keys::kDown);
    EXPECT_EQ(lineStartOf(caret()), 18u);
    // The caret began after ten characters, so it should come back to about the tenth of this
    // line. One either way is allowed, as letters differ in width.
    EXPECT_GE(caret(), 18u + 9) << "the column Down began in, not the short line's";
    EXPECT_LE(caret(), 18u + 11);
    input->key(keys::kDown);
    EXPECT_EQ(caret(), box->text().size()) << "from the last line to the end";
    caretAt(13);
    input->key(keys::kUp);
    EXPECT_EQ(lineStartOf(caret()), 0u);
    EXPECT_GT(caret(), 0u);
    input->key(keys::kUp);
    EXPECT_EQ(caret(), 0u) << "from the first line to the start";
    caretAt(13);
    // Extends from 13 into the third line. The start stays put and only the far end moves.
    input->key(keys::kSelectDown);
    EXPECT_EQ(box->selectedRange().location, 13u);
    EXPECT_EQ(lineStartOf(box->selectedRange().end()), 18u);
}

TEST_F(MultiLineText, CtrlHomeAndCtrlEndGoToTheEndsOfTheWholeText)
{
    caretAt(13);
    input->key(keys::kTextEnd);
    EXPECT_EQ(caret(), box->text().size());
    input->key(keys::kTextStart);
    EXPECT_EQ(caret(), 0u);
    caretAt(13);
    // Key and modifiers are spelled out here. The text is 36 long, so selecting from 13 to its end
    // gives length 23.
    input->key({KeyPress::kEnd, KeyPress::kControl | KeyPress::kShift});
    EXPECT_EQ(box->selectedRange().description(), "{13, 23}");
}

TEST_F(MultiLineText, AClickPlacesTheCaretOnTheLineClickedAndADragSelectsAcrossLines)
{
    const double lineHeight = box->font().lineHeight();
    const double top = 100 + box->textContainerInset().top;
    const double left = 10 + box->textContainerInset().left;
    // Half a point left of the end of "sec" and one and a half line heights down, the middle of
    // the second line: offset 11 + 3 = 14.
    click({left + TextMeasure::size("sec", box->font()).width - 0.5, top + lineHeight * 1.5});
    EXPECT_EQ(box->selectedRange().description(), "{14, 0}");
    clock->advance(1);
    // From the start of the first line to the start of the third, which selects offsets 0 to 18.
    drag({left + 1, top + lineHeight * 0.5}, {left + 1, top + lineHeight * 2.5});
    EXPECT_EQ(box->selectedRange().description(), "{0, 18}");
    EXPECT_EQ(box->contentOffset().y, 0) << "the drag selected and did not scroll";
}

TEST_F(MultiLineText, TheWheelStillScrollsTextThatHasFocus)
{
    box->setText(std::string(60, '\n'));
    // The content height is read next, so the new text has to be laid out first.
    box->layoutIfNeeded();
    ASSERT_GT(box->contentSize().height, 300);
    // Starts from the top wherever the new text left the view, so the turn must give exactly one
    // wheel step.
    box->setContentOffset({0, 0});
    input->wheel({100, 200}, {0, -1});
    EXPECT_EQ(box->contentOffset().y, display::kWheelStep);
}

TEST_F(TextEditing, UndoAndRedoWalkThroughTypingPastesAndCuts)
{
    auto field = focusedField("");
    type("hello world");
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "hello ") << "a word of typing is one step";
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "");
    // With nothing left to undo this must change nothing, and it must not disturb the two redo
    // steps that follow.
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "");
    input->key(keys::kRedo);
    input->key(keys::kRedo);
    EXPECT_EQ(field->text(), "hello world");

    input->key(keys::kSelectAll);
    Pasteboard::generalPasteboard().setString("pasted");
    input->key(keys::kPaste);
    ASSERT_EQ(field->text(), "pasted");
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "hello world");
    EXPECT_EQ(field->selectedRange().description(), "{0, 11}") << "the selection the paste replaced";

    // Collapses the restored selection to its right end at 11. The two keys after it then select
    // "ld", which the cut removes.
    input->key(keys::kRight);
    input->key(keys::kSelectLeft);
    input->key(keys::kSelectLeft);
    input->key(keys::kCut);
    ASSERT_EQ(field->text(), "hello wor");
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "hello world");
    input->key(keys::kRedo);
    EXPECT_EQ(field->text(), "hello wor");

    type("k");
    input->key(keys::kRedo);
    EXPECT_EQ(field->text(), "hello work") << "a new change ends what redo could bring back";
    input->key(keys::kBackspace);
    input->key(keys::kBackspace);
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "hello work") << "a run of deletions is one step";
}

// Chinese has no spaces to end a word at: each commit of the input method is a step of its own,
// and so is typing after a pause.
TEST_F(TextEditing, UndoStepsBreakAtEachCommitAndAfterAPause)
{
    auto field = focusedField("");
    // Shows text still being composed. It makes no undo step itself; the commit that follows does.
    input->composition("ni");
    input->text("你");
    input->composition("hao");
    input->text("好");
    input->text("朋友");  // committed without a composition shown
    ASSERT_EQ(field->text(), "你好朋友");
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "你好");
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "你");
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "");

    // "ab" and "cd" are half a pause apart and form one step. "ef" comes after more than a full
    // pause and starts another.
    type("ab");
    clock->advance(EditingHistory::kPauseSeconds / 2);
    type("cd");
    clock->advance(EditingHistory::kPauseSeconds + 0.1);
    type("ef");
    input->key(keys::kBackspace);
    clock->advance(EditingHistory::kPauseSeconds + 0.1);
    input->key(keys::kBackspace);
    ASSERT_EQ(field->text(), "abcd");
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "abcde") << "deleting after a pause is a step of its own";
    // The first backspace came straight after the typing, yet it is undone apart from it: a
    // deletion does not join a typing step.
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "abcdef");
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "abcd") << "typing after a pause is a step of its own";
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "") << "typing within the pause joins the step";
}

TEST_F(TextEditing, UndoAndRedoPassTheFieldsDelegate)
{
    // A field that takes digits up to eleven, and refuses every change once it is locked.
    struct Gate : TextFieldDelegate {
        bool locked = false;
        bool textFieldShouldChangeCharactersInRange(TextField& field, Range range, const std::string& replacement) override
        {
            if (locked || replacement.find_first_not_of("0123456789") != std::string::npos)
                return false;
            // The length after the change must be at most eleven. With "138" in the field, pasting
            // ten digits would make 13 and is refused, while eight make exactly 11 and pass.
            return field.text().size() - range.length + replacement.size() <= 11;
        }
    };
    auto field = focusedField("");
    auto gate = std::make_shared<Gate>();
    field->setDelegate(gate);
    type("138");
    Pasteboard::generalPasteboard().setString("0000000099");
    input->key(keys::kPaste);
    EXPECT_EQ(field->text(), "138") << "past eleven digits the paste is refused";
    Pasteboard::generalPasteboard().setString("00000000");
    input->key(keys::kPaste);
    ASSERT_EQ(field->text(), "13800000000");

    gate->locked = true;
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "13800000000") << "the delegate refused the undo";
    // The refused undo must not use up its step, because the same key has to work once the gate
    // opens.
    gate->locked = false;
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "138");
    input->key(keys::kRedo);
    EXPECT_EQ(field->text(), "13800000000");
}

TEST_F(TextEditing, TheDelegatesOwnCutTextIsWhatUndoReturnsFrom)
{
    auto box = TextView::make({10, 100, 300, 200});
    // With a limit of 10, pasting ten characters after "abc" keeps only seven of them.
    auto cutting = std::make_shared<vqtest::CuttingDelegate>(10);
    box->setDelegate(cutting);
    root->addSubview(box);
    click({50, 150});
    type("abc");
    Pasteboard::generalPasteboard().setString("0123456789");
    input->key(keys::kPaste);
    ASSERT_EQ(box->text(), "abc0123456");
    // Has to take out the seven characters that went in, not the ten that were pasted, or it would
    // not end at "abc".
    input->key(keys::kUndo);
    EXPECT_EQ(box->text(), "abc");
    input->key(keys::kRedo);
    EXPECT_EQ(box->text(), "abc0123456");
}

TEST_F(TextEditing, AProgrammaticTextLeavesNothingToUndo)
{
    auto field = focusedField("");
    type("typed");
    // Replaces the text from code. The typing step recorded before no longer fits it, so the undo
    // key must leave the new text alone.
    field->setText("set by the screen");
    input->key(keys::kUndo);
    EXPECT_EQ(field->text(), "set by the screen");
}

// A view that takes the focus and keys of its own, and wheel turns.
class KeyTaker : public View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    bool keyDown(const KeyPress& key) override
    {
        keys.push_back(key.key);
        // Every key that arrives is recorded first. Escape then returns false here, and any other
        // key gets the answer of View::keyDown.
        return key.key != KeyPress::kEscape && View::keyDown(key);
    }
    bool scrollWheel(const WheelTurn& turn) override
    {
        // Records the vertical part of the turn. Returning true takes it, so it goes no further up
        // the chain.
        turns.push_back(turn.notches.y);
        return true;
    }
    // Key codes without their modifiers, which is why the undo shortcut appears as a plain 'z'.
    std::vector<std::uint32_t> keys;
    std::vector<double> turns;
};

TEST_F(TextEditing, KeysAndWheelTurnsTravelTheResponderChain)
{
    auto taker = std::make_shared<KeyTaker>(Rect{0, 0, 375, 400});
    root->addSubview(taker);
    // Handles no wheel itself and lies under the point {50, 50}, so the turn there has to climb to
    // its parent.
    auto inner = View::make({0, 0, 100, 100});
    taker->addSubview(inner);
    ASSERT_TRUE(taker->becomeFirstResponder());
    input->key(keys::kEscape);
    input->key(keys::kUndo);
    EXPECT_EQ(taker->keys, (std::vector<std::uint32_t>{KeyPress::kEscape, 'z'}));

    // Over a plain view the turn goes up to the one that takes it.
    input->wheel({50, 50}, {0, 2});
    EXPECT_EQ(taker->turns, std::vector<double>{2});

    // A focused field takes its editing keys and leaves the rest to the views around it.
    auto field = addField({10, 100, 300, 40}, taker);
    click({50, 120});
    ASSERT_TRUE(field->isFirstResponder());
    input->key(keys::kLeft);
    input->key(keys::kEscape);
    // The left arrow is absent because the field used it for its caret. Only Escape travelled on
    // to the view around the field.
    EXPECT_EQ(taker->keys, (std::vector<std::uint32_t>{KeyPress::kEscape, 'z', KeyPress::kEscape}));
}

}
