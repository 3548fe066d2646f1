// The desktop's editing keys as a parent presses them: each key press (with its modifiers) is
// mapped as the window maps it and acts on the field in focus through the input translator.
#include "platform/display/DesktopKeys.h"
#include "tests/platform/display/DesktopInputFixture.h"
#include "tests/support/EditingKeys.h"

#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

// Counts the return key's questions to the field's delegate.
class ReturnCounter : public TextFieldDelegate {
public:
    // Counts each question and answers yes, so a row can tell that Return reached the delegate
    // while the text stayed as it was.
    bool textFieldShouldReturn(TextField&) override
    {
        ++returns;
        return true;
    }
    int returns = 0;
};

class EditingKeys : public vqtest::DesktopInputTest {
protected:
    // A desktop key press, mapped as the window maps it; false when it is no editing key.
    bool press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE)
    {
        // Zeroed first, so the fields that are not set below do not hold stray values.
        SDL_Keysym pressed{};
        pressed.sym = key;
        pressed.mod = modifiers;
        // Empty for a key that is not an editing key, in which case nothing is sent to the
        // translator.
        const auto keyPress = display::keyPressOf(pressed);
        if (keyPress)
            input->key(*keyPress);
        return keyPress.has_value();
    }

    // Puts the focus on one field, presses Tab the given number of times and returns the field in
    // focus after each press. The starting field is listed only if the focus comes back to it.
    std::vector<TextField*> tabOrder(TextField& from, int presses, Uint16 modifiers = KMOD_NONE)
    {
        from.becomeFirstResponder();
        std::vector<TextField*> visited;
        for (int i = 0; i < presses; ++i) {
            press(SDLK_TAB, modifiers);
            // Gives null when the focus is on no text field, which then shows up as a mismatch in
            // the expected list.
            visited.push_back(dynamic_cast<TextField*>(Responder::firstResponder()));
        }
        return visited;
    }
};

// What one key press does to "abcd" with a given selection, the pasteboard holding "PB".
struct KeyRow {
    // Also becomes the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    SDL_Keycode key;
    Uint16 modifiers;
    // Start and length in UTF-16 units; a length of zero is a caret.
    Range before;
    std::string text;
    Range after;
    // The defaults stand for "no effect", so a row states just what its key changes.
    std::string pasteboard = "PB";
    int returns = 0;
    bool focusMoves = false;
};

// The test framework prints a failing row through this; without it, it would print the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& out, const KeyRow& row)
{
    return out << row.name;
}

// Joins the key-press fixture with a table row, so each row runs as a test with a window and
// fields of its own.
class EditingKeyTable : public EditingKeys, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(EditingKeyTable, EachKeyHasItsOneEffect)
{
    const auto& row = GetParam();
    auto field = addField({10, 100, 300, 40});
    // Gives Tab somewhere to go. In the other rows it must stay out of focus.
    auto next = addField({10, 200, 300, 40});
    auto counter = std::make_shared<ReturnCounter>();
    field->setDelegate(counter);
    field->setText("abcd");
    ASSERT_TRUE(field->becomeFirstResponder());
    field->setSelectedRange(row.before);
    Pasteboard::generalPasteboard().setString("PB");

    press(row.key, row.modifiers);

    EXPECT_EQ(field->text(), row.text);
    // Compared in text form, such as "{1, 2}", so a failure shows both ranges readably.
    EXPECT_EQ(field->selectedRange().description(), row.after.description());
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), row.pasteboard);
    EXPECT_EQ(counter->returns, row.returns);
    EXPECT_EQ(next->isFirstResponder(), row.focusMoves);
}

const Uint16 kCtrl = KMOD_LCTRL;
const Uint16 kShift = KMOD_LSHIFT;

// One row traced: Ctrl+V with {1, 2} selected in "abcd" replaces "bc" with "PB", giving "aPBd" and
// a caret at 1 + 2 = 3. Rows that end with the starting text, range and pasteboard check that the
// key is left alone.
INSTANTIATE_TEST_SUITE_P(Keys, EditingKeyTable, ::testing::Values(
    KeyRow{"BackspaceRemovesTheCharacterBefore", SDLK_BACKSPACE, 0, {2, 0}, "acd", {1, 0}},
    KeyRow{"BackspaceRemovesTheSelection", SDLK_BACKSPACE, 0, {1, 2}, "ad", {1, 0}},
    KeyRow{"BackspaceAtTheStartDoesNothing", SDLK_BACKSPACE, 0, {0, 0}, "abcd", {0, 0}},
    KeyRow{"DeleteRemovesTheCharacterAfter", SDLK_DELETE, 0, {2, 0}, "abd", {2, 0}},
    KeyRow{"DeleteRemovesTheSelection", SDLK_DELETE, 0, {1, 2}, "ad", {1, 0}},
    KeyRow{"DeleteAtTheEndDoesNothing", SDLK_DELETE, 0, {4, 0}, "abcd", {4, 0}},
    KeyRow{"CtrlASelectsAll", SDLK_a, kCtrl, {2, 0}, "abcd", {0, 4}},
    KeyRow{"CtrlCCopiesAndKeeps", SDLK_c, kCtrl, {1, 2}, "abcd", {1, 2}, "bc"},
    KeyRow{"CtrlCWithoutSelectionCopiesNothing", SDLK_c, kCtrl, {1, 0}, "abcd", {1, 0}, "PB"},
    KeyRow{"CtrlXCopiesAndRemoves", SDLK_x, kCtrl, {1, 2}, "ad", {1, 0}, "bc"},
    KeyRow{"CtrlVPastesOverTheSelection", SDLK_v, kCtrl, {1, 2}, "aPBd", {3, 0}},
    KeyRow{"CtrlVPastesAtTheCaret", SDLK_v, kCtrl, {4, 0}, "abcdPB", {6, 0}},
    KeyRow{"LeftMovesOneBack", SDLK_LEFT, 0, {2, 0}, "abcd", {1, 0}},
    KeyRow{"LeftEndsASelectionAtItsStart", SDLK_LEFT, 0, {1, 2}, "abcd", {1, 0}},
    KeyRow{"RightMovesOneOn", SDLK_RIGHT, 0, {2, 0}, "abcd", {3, 0}},
    KeyRow{"RightEndsASelectionAtItsEnd", SDLK_RIGHT, 0, {1, 2}, "abcd", {3, 0}},
    KeyRow{"HomeGoesToTheStart", SDLK_HOME, 0, {2, 0}, "abcd", {0, 0}},
    KeyRow{"EndGoesToTheEnd", SDLK_END, 0, {2, 0}, "abcd", {4, 0}},
    KeyRow{"UpGoesToTheStartOfTheOneLine", SDLK_UP, 0, {2, 0}, "abcd", {0, 0}},
    KeyRow{"DownGoesToTheEndOfTheOneLine", SDLK_DOWN, 0, {2, 0}, "abcd", {4, 0}},
    KeyRow{"ShiftLeftSelectsTheCharacterBefore", SDLK_LEFT, kShift, {2, 0}, "abcd", {1, 1}},
    KeyRow{"ShiftRightSelectsTheCharacterAfter", SDLK_RIGHT, kShift, {2, 0}, "abcd", {2, 1}},
    KeyRow{"ShiftHomeSelectsToTheStart", SDLK_HOME, kShift, {2, 0}, "abcd", {0, 2}},
    KeyRow{"ShiftEndSelectsToTheEnd", SDLK_END, kShift, {2, 0}, "abcd", {2, 2}},
    KeyRow{"ReturnAsksTheDelegateAndKeepsTheText", SDLK_RETURN, 0, {2, 0}, "abcd", {2, 0}, "PB", 1},
    KeyRow{"KeypadEnterIsReturn", SDLK_KP_ENTER, 0, {2, 0}, "abcd", {2, 0}, "PB", 1},
    KeyRow{"TabMovesTheFocusOn", SDLK_TAB, 0, {2, 0}, "abcd", {2, 0}, "PB", 0, true},
    KeyRow{"ALetterKeyIsTypingNotEditing", SDLK_x, 0, {1, 2}, "abcd", {1, 2}},
    KeyRow{"CtrlWithAnotherKeyDoesNothing", SDLK_q, kCtrl, {1, 2}, "abcd", {1, 2}}),
    [](const ::testing::TestParamInfo<KeyRow>& row) { return std::string(row.param.name); });

TEST_F(EditingKeys, ShiftArrowsGrowAndShrinkTheSelectionFromWhereItStarted)
{
    auto field = addField({10, 100, 300, 40});
    // By units, "a" is 0, the Chinese character 1, the emoji 2 and 3, and "d" 4, five in all.
    field->setText("a好😀d");  // the emoji is two units
    ASSERT_TRUE(field->becomeFirstResponder());
    // The caret at 1 becomes the anchor: each later Shift movement moves the other end and leaves
    // this one where it is.
    field->setSelectedRange({1, 0});
    press(SDLK_RIGHT, kShift);
    // The first press adds one unit and this one adds the emoji's two, which makes the length 3.
    press(SDLK_RIGHT, kShift);
    EXPECT_EQ(field->selectedRange().description(), "{1, 3}") << "a character at a time, the emoji whole";
    press(SDLK_LEFT, kShift);
    EXPECT_EQ(field->selectedRange().description(), "{1, 1}");
    press(SDLK_LEFT, kShift);
    // The press before emptied the selection at 1; this one goes on past the anchor and selects
    // the "a" before it.
    press(SDLK_LEFT, kShift);
    EXPECT_EQ(field->selectedRange().description(), "{0, 1}") << "past the anchor the selection turns";
    // The anchor is still 1 after the turn, so the selection runs from there to the end: 5 - 1 = 4
    // units.
    press(SDLK_END, kShift);
    EXPECT_EQ(field->selectedRange().description(), "{1, 4}");
    press(SDLK_BACKSPACE);
    EXPECT_EQ(field->text(), "a");
}

TEST_F(EditingKeys, TabFollowsTheReadingOrderNotTheOrderTheFieldsWereAdded)
{
    // Added bottom first; one field sits in a container further down, one to the right.
    auto third = addField({10, 300, 300, 40});
    // Shares its top edge with the second field, so the left edge decides between them.
    auto first = addField({10, 100, 150, 40});
    auto container = View::make({0, 380, 375, 100});
    root->addSubview(container);
    // Its top is 20 within the container but 380 + 20 = 400 in the window. Ordering by the fields'
    // own frames would wrongly put it first.
    auto fourth = addField({10, 20, 300, 40}, container);
    auto second = addField({200, 100, 150, 40});
    // The fourth press starts from the last field and wraps round to the first.
    EXPECT_EQ(tabOrder(*first, 4), (std::vector<TextField*>{second.get(), third.get(), fourth.get(), first.get()}));
    EXPECT_EQ(tabOrder(*first, 4, KMOD_LSHIFT), (std::vector<TextField*>{fourth.get(), third.get(), second.get(), first.get()}))
        << "Shift+Tab goes back";
}

TEST_F(EditingKeys, TabSkipsFieldsAParentCannotSeeOrUse)
{
    auto first = addField({10, 100, 300, 40});
    auto hidden = addField({10, 150, 300, 40});
    hidden->setHidden(true);
    auto hiddenParent = View::make({0, 200, 375, 50});
    hiddenParent->setHidden(true);
    root->addSubview(hiddenParent);
    // Not hidden itself: it has to be skipped because the view around it is.
    auto insideHidden = addField({10, 5, 300, 40}, hiddenParent);
    auto transparent = addField({10, 260, 300, 40});
    transparent->setAlpha(0);
    auto disabled = addField({10, 310, 300, 40});
    disabled->setEnabled(false);
    auto last = addField({10, 400, 300, 40});
    // Two presses are enough: the first jumps over all four unusable fields and the second wraps
    // round.
    EXPECT_EQ(tabOrder(*first, 2), (std::vector<TextField*>{last.get(), first.get()}));
}

TEST_F(EditingKeys, DeleteAndBackspaceDuringACompositionLeaveTheCommittedText)
{
    auto field = addField({10, 100, 300, 40});
    // The point lies inside the field's frame, so the click gives it the focus.
    click({50, 120});
    input->text("ab");
    // Puts the caret between "a" and "b", so that there is committed text on both sides of the
    // composition.
    press(SDLK_LEFT);
    input->composition("ni");
    ASSERT_EQ(field->text(), "anib");
    press(SDLK_DELETE);
    EXPECT_EQ(field->text(), "anib") << "Delete belongs to the input method while it composes";
    // The fallback is an empty range, so a lost composition fails the comparison instead of
    // reading an empty optional.
    EXPECT_EQ(field->markedTextRange().value_or(Range{}).description(), "{1, 2}");
    press(SDLK_BACKSPACE);
    EXPECT_EQ(field->text(), "anb") << "Backspace shortens the composition only";
    // Replaces what is left of the composition, the "n", and ends it, leaving the caret after the
    // new character.
    input->text("你");
    EXPECT_EQ(field->text(), "a你b");
    EXPECT_FALSE(field->markedTextRange());
    press(SDLK_DELETE);
    EXPECT_EQ(field->text(), "a你") << "after the commit Delete edits the text again";
}

// The input method commits a text that does not fit: the text box keeps what its delegate cuts,
// whether the commit replaces the composition or comes after it ended.
TEST_F(EditingKeys, CommittedInputMethodTextPastTheLimitIsCutToIt)
{
    auto box = TextView::make({10, 100, 300, 200});
    // The delegate accepts results shorter than 10 units, so the 8 typed below pass, and it cuts
    // longer ones to exactly 10.
    auto delegate = std::make_shared<vqtest::CuttingDelegate>(10);
    box->setDelegate(delegate);
    root->addSubview(box);
    click({50, 150});
    ASSERT_TRUE(box->isFirstResponder());
    input->text("abcdefgh");

    input->composition("ni");
    ASSERT_EQ(box->text(), "abcdefghni") << "a composition is not judged until committed";
    // With the composition replaced, the result would be 8 + 4 = 12 units; the delegate keeps the
    // first 10, which leaves two of the four characters.
    input->text("你好世界");
    EXPECT_EQ(box->text(), "abcdefgh你好");
    EXPECT_FALSE(box->markedTextRange());

    box->setText("abcdefgh");
    input->composition("nihao");
    // An empty composition ends it without committing, so the next text arrives as a plain
    // insertion. The cut has to come out the same this way.
    input->composition("");
    input->text("你好世界");
    EXPECT_EQ(box->text(), "abcdefgh你好");
}

}
