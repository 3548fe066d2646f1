/*
 * Plays a user at two text fields through the shared Keyboard and simulated touches, then compares
 * what the delegate, the control targets, the editor clients and the keyboard observers were told.
 * The fixture lays both fields in one root view and gives the recording delegate to the first
 * field alone, so the second can take or lose focus without being asked. Keyboard and
 * NotificationCenter are shared by the whole process, so they are cleared before and after each
 * test. Keyboard animations run on the fixture's clock and finish when a test advances it.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchDriver.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

struct Asked {
    Range range;
    std::string replacement;
    friend bool operator==(const Asked&, const Asked&) = default;
};

class RecordingDelegate : public TextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(TextField&) override { calls.push_back("shouldBegin"); return allowBegin; }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override { calls.push_back("shouldEnd"); return allowEnd; }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    // Logs the question before answering it, so refused edits appear in the list too. A deletion
    // arrives as an empty replacement, which holds no x and is therefore allowed.
    bool textFieldShouldChangeCharactersInRange(TextField&, Range range, const std::string& replacement) override
    {
        asked.push_back({range, replacement});
        return replacement.find_first_of("xX") == std::string::npos;
    }
    bool textFieldShouldReturn(TextField&) override { calls.push_back("shouldReturn"); return allowReturn; }

    std::vector<std::string> calls;
    std::vector<Asked> asked;
    bool allowBegin = true;
    bool allowEnd = true;
    bool allowReturn = true;
};

class TextFieldTest : public vqtest::MainLoopTest {
protected:
    // The base fixture is set up first, and leftovers from an earlier test are cleared before any
    // field exists, so the events recorded later belong to this test.
    void SetUp() override
    {
        MainLoopTest::SetUp();
        Keyboard::shared().reset();
        NotificationCenter::defaultCenter().removeAllObservers();
        root = View::make({0, 0, 375, 667});
        field = TextField::make({10, 100, 300, 40});
        other = TextField::make({10, 200, 300, 40});
        root->addSubview(field);
        root->addSubview(other);
        delegate = std::make_shared<RecordingDelegate>();
        field->setDelegate(delegate);
        for (const char* name : {Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
                                 Keyboard::kWillHideNotification, Keyboard::kDidHideNotification}) {
            // The observer captures the fixture itself, so it must be removed before the fixture
            // goes away; TearDown does that. lastInfo keeps the newest notification's details and
            // overwrites the earlier ones.
            NotificationCenter::defaultCenter().addObserverForName(name, [this](const Notification& n) {
                keyboardEvents.push_back(n.name);
                lastInfo = Keyboard::infoOf(n);
            });
        }
    }
    void TearDown() override
    {
        // Forced, because a test may leave allowEnd false and a polite request would then leave
        // the field focused. It runs while the observers and the fixture's members still exist, so
        // a closing notification has somewhere to go.
        root->endEditing(true);
        NotificationCenter::defaultCenter().removeAllObservers();
        Keyboard::shared().reset();
        MainLoopTest::TearDown();
    }

    std::shared_ptr<View> root;
    std::shared_ptr<TextField> field;
    std::shared_ptr<TextField> other;
    std::shared_ptr<RecordingDelegate> delegate;
    std::vector<std::string> keyboardEvents;
    std::optional<Keyboard::Info> lastInfo;
};

}

TEST_F(TextFieldTest, TypingGoesThroughTheDelegateInUtf16Units)
{
    int changes = 0;
    field->addTarget(Control::EditingChanged, [&](Control&) { ++changes; });
    ASSERT_TRUE(field->becomeFirstResponder());
    for (const char* key : {"你", "好", "😀", "x", "a"})
        Keyboard::shared().type(key);
    Keyboard::shared().deleteBackward();
    Keyboard::shared().deleteBackward();
    EXPECT_EQ(field->text(), "你好");
    // Positions count UTF-16 units: the two Chinese characters take one each and the emoji takes
    // two, so the next key asks at 2 + 2 = 4. The refused "x" leaves the end at 4, where "a" is
    // asked for as well. The first delete covers one unit at 4, the second both units of the emoji
    // at 2, never half of it.
    const std::vector<Asked> expected{{{0, 0}, "你"}, {{1, 0}, "好"}, {{2, 0}, "😀"}, {{4, 0}, "x"},
                                      {{4, 0}, "a"}, {{4, 1}, ""}, {{2, 2}, ""}};
    EXPECT_EQ(delegate->asked, expected);
    // Seven questions were asked and one was refused, which leaves three insertions and two
    // deletions after the first: six changes in all.
    EXPECT_EQ(changes, 6);  // the refused "x" changed nothing
}

TEST_F(TextFieldTest, KeyboardComesAndGoesWithFocus)
{
    EXPECT_FALSE(Keyboard::shared().isVisible());
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isEditing());
    // The "will" notification is sent during the focus call itself; the "did" one needs the clock
    // to pass the animation's length.
    EXPECT_EQ(keyboardEvents, std::vector<std::string>{Keyboard::kWillShowNotification});
    ASSERT_TRUE(lastInfo);
    // The keyboard is 216 high and ends flush with the bottom of the 667-high screen, so its top
    // comes to rest at 451. It starts at 667, just below the visible area.
    EXPECT_EQ(lastInfo->endFrame, (Rect{0, 667 - 216, 375, 216}));
    EXPECT_EQ(lastInfo->beginFrame.y(), 667);
    clock->advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(keyboardEvents.back(), Keyboard::kDidShowNotification);

    // Moving focus to another field keeps the keyboard up.
    keyboardEvents.clear();
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_TRUE(keyboardEvents.empty());
    EXPECT_FALSE(field->isEditing());

    // The second field has no delegate that could refuse, so an unforced request is enough. The
    // keyboard counts as hidden from here on, before its closing animation has run.
    EXPECT_TRUE(root->endEditing(false));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(keyboardEvents, std::vector<std::string>{Keyboard::kWillHideNotification});
    EXPECT_EQ(lastInfo->endFrame.y(), 667);
    clock->advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(keyboardEvents.back(), Keyboard::kDidHideNotification);
}

TEST_F(TextFieldTest, DelegateCanRefuseFocusAndItsEnd)
{
    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    delegate->allowBegin = true;
    delegate->allowEnd = false;
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(root->endEditing(true));  // forced
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    // The refused start leaves a lone "shouldBegin". The second attempt adds "shouldBegin" and
    // "didBegin", and the polite end adds a refused "shouldEnd". The forced end still asks,
    // ignores the answer and goes on to "didEnd".
    const std::vector<std::string> expected{"shouldBegin", "shouldBegin", "didBegin", "shouldEnd", "shouldEnd", "didEnd"};
    EXPECT_EQ(delegate->calls, expected);
}

TEST_F(TextFieldTest, CompositionIsVisibleToEditingHandlersWithItsLanguage)
{
    // The cut-to-six rule of the code fields: nothing is cut while a Chinese input still composes.
    field->setDelegate(std::weak_ptr<TextFieldDelegate>{});
    field->addTarget(Control::EditingChanged, [](Control& sender) {
        auto& f = static_cast<TextField&>(sender);
        // Both conditions are needed to hold back the cut: the language is Chinese and some text
        // is still marked. Once the marked range is gone, the length rule applies again even
        // though the language has not changed.
        if (Keyboard::shared().inputLanguage() == "zh-Hans" && f.markedTextRange())
            return;
        // A text cut to six units no longer meets this condition, so the handler has nothing more
        // to do if it runs again.
        if (utf16::length(f.text()) > 6)
            f.setText(utf16::substring(f.text(), {0, 6}));
    });
    Keyboard::shared().setInputLanguage("zh-Hans");
    ASSERT_TRUE(field->becomeFirstResponder());
    Keyboard::shared().type("12345");
    Keyboard::shared().setMarkedText("ni'hao");
    EXPECT_EQ(field->text(), "12345ni'hao");
    // The marked text starts after the five digits and is six units long, apostrophe included. The
    // whole text is then eleven units and stays uncut.
    EXPECT_EQ(field->markedTextRange(), (Range{5, 6}));
    // Committing gives 5 + 2 = 7 units, and the handler must already find the marked range cleared
    // when it hears of this. It then keeps the first six, which drops the last character.
    Keyboard::shared().commitMarkedText("你好");
    EXPECT_EQ(field->text(), "12345你");
    EXPECT_EQ(field->markedTextRange(), std::nullopt);
}

namespace {

// Records which editors told it of a change.
class ChangeLog : public TextEditorClient {
public:
    void textEditorDidChange(TextEditor& editor) override { changed.push_back(&editor); }
    // Holds one entry per notification, in order and with repeats, so a test can tell a double
    // registration from a single one. The pointers serve for comparing identity.
    std::vector<TextEditor*> changed;
};

}

TEST_F(TextFieldTest, ClientsHearTheirFieldsEditsOnly)
{
    ChangeLog log, late;
    field->registerClient(log);
    other->registerClient(log);
    other->becomeFirstResponder();
    Keyboard::shared().type("a");
    // The log is registered with this field too, so its absence from the result shows that a set
    // by the program is silent, not that nobody was listening.
    field->setText("programmatic");  // not an edit
    EXPECT_EQ(log.changed, std::vector<TextEditor*>{other.get()});

    // Registered once however often it asks; gone once unregistered.
    other->registerClient(log);
    // Joins after "a" was typed, so it hears "b" and "c" but not the first key: one entry now and
    // two at the end, while the other log stops at two once unregistered.
    other->registerClient(late);
    Keyboard::shared().type("b");
    EXPECT_EQ(log.changed, (std::vector<TextEditor*>{other.get(), other.get()}));
    EXPECT_EQ(late.changed, std::vector<TextEditor*>{other.get()});
    other->unregisterClient(log);
    Keyboard::shared().type("c");
    EXPECT_EQ(log.changed.size(), 2u);
    EXPECT_EQ(late.changed.size(), 2u);
    other->unregisterClient(late);
}

// A text view tells its own clients, then those of every text view; a set by the program tells nobody.
TEST_F(TextFieldTest, TextViewTellsItsClientsThenThoseOfEveryView)
{
    auto view = TextView::make({0, 0, 100, 40});
    auto another = TextView::make({0, 0, 100, 40});
    ChangeLog own, every;
    view->registerClient(own);
    // This registration belongs to the class, not to one view, so it has to be undone before the
    // local log goes out of scope.
    TextView::registerClientOfEveryView(every);
    // Inserting text counts as an edit even though neither view has focus and no keyboard is
    // involved.
    view->insertText("a");
    another->insertText("b");
    view->setText("programmatic");
    TextView::unregisterClientOfEveryView(every);
    another->insertText("c");
    EXPECT_EQ(own.changed, std::vector<TextEditor*>{view.get()});
    EXPECT_EQ(every.changed, (std::vector<TextEditor*>{view.get(), another.get()}));
}

TEST_F(TextFieldTest, TapFocusesAndTheClearButtonEmpties)
{
    TouchDriver touches(root);
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    field->setText("abc");
    // There is text to clear, but the mode asks for editing as well and the field has no focus
    // yet.
    EXPECT_FALSE(field->isClearButtonShown());
    touches.tap(Point{50, 120});
    EXPECT_TRUE(field->isFirstResponder());
    ASSERT_TRUE(field->isClearButtonShown());
    // The button's rectangle is in the field's own coordinates, while taps are given in those of
    // the root, where the field starts at (10, 100). Without the conversion the tap would land
    // elsewhere.
    const Rect clear = field->convertRect(field->clearButtonRect(), nullptr);
    touches.tap(clear.center());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(TextFieldTest, ReturnKeyAsksAndEndsOnlyWhenListenedFor)
{
    field->becomeFirstResponder();
    // The delegate agrees here, yet focus stays, because no target listens for
    // EditingDidEndOnExit. Next a target exists but the delegate refuses, and in the last round
    // both conditions hold, so the target fires once and editing ends.
    Keyboard::shared().pressReturn();
    EXPECT_TRUE(field->isFirstResponder());
    int exits = 0;
    field->addTarget(Control::EditingDidEndOnExit, [&](Control&) { ++exits; });
    delegate->allowReturn = false;
    Keyboard::shared().pressReturn();
    EXPECT_EQ(exits, 0);
    delegate->allowReturn = true;
    Keyboard::shared().pressReturn();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextFieldTest, SecureEntryShowsDots)
{
    field->setSecureTextEntry(true);
    field->setText("密码1😀");
    // One dot stands for each code point: the text has four of them but takes five UTF-16 units,
    // as the emoji needs two.
    EXPECT_EQ(field->displayedText(), "\u2022\u2022\u2022\u2022");
}

TEST_F(TextFieldTest, TheLeftViewFollowsItsModeAndTheTextStartsAfterIt)
{
    TouchDriver touches(root);
    auto margin = View::make({0, 0, 12, 30});
    field->setLeftView(margin);
    // The view joins the field as soon as it is set, whatever the mode; the mode decides whether
    // it is shown and whether the text makes room for it.
    EXPECT_EQ(margin->superview(), field);
    EXPECT_FALSE(field->isLeftViewShown()) << "the mode starts at never";
    EXPECT_EQ(field->textRect(), field->bounds());

    field->setLeftViewMode(TextField::ViewMode::WhileEditing);
    EXPECT_FALSE(field->isLeftViewShown());
    touches.tap(Point{50, 120});
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isLeftViewShown());
    // The left view gets its frame and hidden flag during layout, so layout has to run before they
    // are read.
    root->layoutIfNeeded();
    // The field is 40 high and the view 30, which leaves (40 - 30) / 2 = 5 above it. The text then
    // starts at 12 and keeps 300 - 12 = 288 of the width.
    EXPECT_EQ(margin->frame(), (Rect{0, 5, 12, 30})) << "centred vertically at its own size";
    EXPECT_FALSE(margin->isHidden());
    EXPECT_EQ(field->textRect(), (Rect{12, 0, 288, 40}));

    field->setClearButtonMode(TextField::ViewMode::Always);
    field->setText("abc");
    EXPECT_EQ(field->textRect().minX(), 12);
    // With a clear button showing, the text also gives way on the right and stops two points
    // before the button.
    EXPECT_EQ(field->textRect().maxX(), field->clearButtonRect().minX() - 2);

    field->resignFirstResponder();
    root->layoutIfNeeded();
    EXPECT_FALSE(field->isLeftViewShown());
    EXPECT_TRUE(margin->isHidden());

    auto replacement = View::make({0, 0, 8, 8});
    field->setLeftView(replacement);
    EXPECT_FALSE(margin->superview()) << "the old left view leaves the field";
    field->setLeftView(nullptr);
    EXPECT_FALSE(replacement->superview());
    EXPECT_FALSE(field->isLeftViewShown());
}
