/*
 * Checks the text, selection and composition state kept while typing. An edit goes to a callback
 * with the UTF-16 range and the replacement, and is made if the callback agrees. Text still being
 * composed is shown and edited without asking; its commit is what asks. The tests record the
 * questions and compare them with the resulting text.
 */
#include "platform/ui/KeyboardEditing.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ui::KeyboardEditing;
using platform::Range;

namespace {

struct EditAsked {
    Range range;
    std::string replacement;
    friend bool operator==(const EditAsked&, const EditAsked&) = default;
};

}

TEST(KeyboardEditing, TypingAsksTheDelegateWithUtf16Ranges)
{
    KeyboardEditing editing;
    std::vector<EditAsked> asked;
    auto allow = [&](Range r, const std::string& s) { asked.push_back({r, s}); return true; };
    for (const char* piece : {"你", "😀", "a"})
        EXPECT_TRUE(editing.insert(piece, allow));
    EXPECT_TRUE(editing.deleteBackward(allow));
    EXPECT_TRUE(editing.deleteBackward(allow));
    // The first character is one UTF-16 unit and the emoji two, so "a" goes in at 3. The second
    // backspace takes both emoji units, {1, 2}.
    const std::vector<EditAsked> expected{{{0, 0}, "你"}, {{1, 0}, "😀"}, {{3, 0}, "a"}, {{3, 1}, ""}, {{1, 2}, ""}};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(editing.text(), "你");
    EXPECT_EQ(editing.selectedRange(), (Range{1, 0}));
}

TEST(KeyboardEditing, ARefusedChangeLeavesTheTextAlone)
{
    KeyboardEditing editing;
    editing.setText("123");
    // An empty replacement passes this test, so deletions are allowed by it. The refusal at the
    // end therefore comes from the empty text and not from the callback.
    auto digitsOnly = [](Range, const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; };
    EXPECT_FALSE(editing.insert("x", digitsOnly));
    EXPECT_TRUE(editing.insert("4", digitsOnly));
    EXPECT_EQ(editing.text(), "1234");
    editing.setText("");
    EXPECT_FALSE(editing.deleteBackward(digitsOnly));  // nothing to delete
}

TEST(KeyboardEditing, CompositionIsShownButOnlyTheCommitIsAsked)
{
    KeyboardEditing editing;
    editing.setText("a");
    std::vector<EditAsked> asked;
    auto allow = [&](Range r, const std::string& s) { asked.push_back({r, s}); return true; };
    EXPECT_TRUE(editing.setMarked("n"));
    EXPECT_TRUE(editing.setMarked("ni"));
    EXPECT_EQ(editing.text(), "ani");
    EXPECT_EQ(editing.markedRange(), (Range{1, 2}));
    EXPECT_TRUE(editing.deleteBackward(allow));  // edits the composition
    EXPECT_EQ(editing.text(), "an");
    // Marked text is replaced as a whole: "n" becomes "ni", not "nni".
    EXPECT_TRUE(editing.setMarked("ni"));
    EXPECT_TRUE(editing.commitMarked("你", allow));
    EXPECT_EQ(editing.text(), "a你");
    EXPECT_EQ(editing.markedRange(), std::nullopt);
    // One question for the whole composition, with the range it held just before the commit. The
    // backspace inside it left no entry.
    EXPECT_EQ(asked, (std::vector<EditAsked>{{{1, 2}, "你"}}));
}

TEST(KeyboardEditing, RefusedCommitDropsTheComposition)
{
    KeyboardEditing editing;
    editing.setText("ab");
    editing.setMarked("hao");
    // Returns true although the callback refuses: the composition has ended, and the text is back
    // to what it was before.
    EXPECT_TRUE(editing.commitMarked("好", [](Range, const std::string&) { return false; }));
    EXPECT_EQ(editing.text(), "ab");
    EXPECT_EQ(editing.markedRange(), std::nullopt);
}

TEST(KeyboardEditing, TypingReplacesTheSelectionAndClampsBadSelections)
{
    KeyboardEditing editing;
    editing.setText("hello");
    editing.setSelectedRange({1, 3});
    // Without a callback the change goes straight through. Range {1, 3} is "ell", so h + EL + o
    // remains.
    EXPECT_TRUE(editing.insert("EL", nullptr));
    EXPECT_EQ(editing.text(), "hELo");
    editing.setSelectedRange({99, 5});
    // The start is pulled back to the text's length, 4, which leaves no room for a length.
    EXPECT_EQ(editing.selectedRange(), (Range{4, 0}));
}
