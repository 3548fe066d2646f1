/*
 * Feeds pointer, wheel, text, composition and key events to the desktop's input translator and
 * checks what the view tree makes of them: touches, scrolling, editing, the pasteboard and answers
 * to alerts. Most cases reach the translator through a shared fixture, whose click and field
 * helpers work on one window and whose clock advances when a test tells it to. Focus links the
 * steps: a click makes a field first responder, and the text and keys that follow go to it until
 * an alert takes the keyboard. Animations are switched live through a setting outside the
 * fixtures, so each fixture that turns it on turns it off again. The last cases cover window
 * scales, animation playback and links handed to the desktop.
 */
#include "platform/devices/URLOpener.h"
#include "platform/display/DesktopLinks.h"
#include "platform/display/InputTranslator.h"
#include "platform/display/WheelScroll.h"
#include "platform/display/WindowGeometry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/Window.h"
#include "tests/platform/display/DesktopInputFixture.h"
#include "tests/support/EditingKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
using vqtest::TouchRecorder;
using platform::display::InputTranslator;

namespace {

using DesktopInput = vqtest::DesktopInputTest;

TEST_F(DesktopInput, LeftButtonIsOneFingersTouch)
{
    auto recorder = std::make_shared<TouchRecorder>(Rect{0, 0, 200, 200});
    root->addSubview(recorder);
    // A move with no button held is no touch, so this call leaves no phase behind.
    input->pointerMoved({10, 10});
    input->buttonDown({10, 10});
    input->pointerMoved({20, 30});
    input->pointerMoved({30, 40});
    input->buttonUp({30, 40});
    // The press has already ended, so a second release adds nothing. Of the eight pointer calls
    // here, six leave a phase: the move before the first press and this release are the silent
    // ones.
    input->buttonUp({30, 40});
    input->buttonDown({50, 50});
    // Losing the pointer during a press ends the touch as cancelled, not ended, and also clears
    // the pressed state checked below.
    input->pointerLost();
    EXPECT_EQ(recorder->phases, (std::vector<std::string>{"began", "moved", "moved", "ended", "began", "cancelled"}));
    EXPECT_FALSE(input->isPressed());
}

// A desktop's keyboard is a hardware one: the keyboard's announcements still come as a field
// takes focus and lets it go, with frames of no height, so screens keep their places.
TEST_F(DesktopInput, TheKeyboardIsAHardwareOneThatTakesNoRoom)
{
    // The observers write into this local vector by reference, so they have to be removed before
    // the test returns. Both notifications go into one list so that their order is checked along
    // with their frames.
    std::vector<std::pair<std::string, Rect>> heard;
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {Keyboard::kWillShowNotification, Keyboard::kWillHideNotification})
        center.addObserverForName(name, [&heard, name](const Notification& note) {
            // The name is captured by value because the loop variable changes between
            // registrations. Passing the fixture as owner lets one call below remove both
            // observers.
            heard.emplace_back(name, Keyboard::infoOf(note)->endFrame);
        }, this);
    auto field = addField({20, 100, 200, 40});
    click({30, 120});
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(Keyboard::shared().isHardwareKeyboardAttached());
    EXPECT_EQ(Keyboard::shared().frame().height(), 0);
    // Focus must go while the observers are still registered, or the hide notification would be
    // missing from the list.
    window->endEditing(true);
    center.removeObserversOfOwner(this);
    // No height, but still a place: the full 375 width at y 667.
    const Rect bottomEdge{0, 667, 375, 0};
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, Rect>>{{Keyboard::kWillShowNotification, bottomEdge},
                                                                {Keyboard::kWillHideNotification, bottomEdge}}));
    // This comes last because no more input can be sent once the translator is destroyed.
    input.reset();
    EXPECT_FALSE(Keyboard::shared().isHardwareKeyboardAttached()) << "gone with the desktop's input";
}

// One turn of the wheel over a scroll view 600 high. A negative y in the notches moves the offset
// down the content and a positive one moves it back up; fractions of a notch are allowed.
struct WheelCase {
    const char* name;
    bool paging;
    Point startOffset;
    Point notches;
    Point expectedOffset;
};

class WheelScroll : public DesktopInput, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelScroll, MovesTheScrollViewInsideItsEdges)
{
    const auto& c = GetParam();
    auto scroll = ScrollView::make({0, 0, 375, 600});
    // With 2400 of content in a view 600 high, the offset can run from 0 to 1800, the end that the
    // cases below stop at.
    scroll->setContentSize({375, 2400});
    scroll->setPagingEnabled(c.paging);
    scroll->setContentOffset(c.startOffset);
    root->addSubview(scroll);
    input->wheel({100, 100}, c.notches);
    EXPECT_EQ(scroll->contentOffset().x, c.expectedOffset.x);
    EXPECT_EQ(scroll->contentOffset().y, c.expectedOffset.y);
}

// Without paging, the distance is the notches times the wheel step, held within the edges: five
// notches down from 1780 stop at 1800. With paging, the size of the turn does not matter: half a
// notch takes 600 to 1200, a whole page. Four notches back from 600 end at 0, which is both one
// page back and the top edge.
INSTANTIATE_TEST_SUITE_P(Cases, WheelScroll, ::testing::Values(
    WheelCase{"DownTwoNotches", false, {0, 0}, {0, -2}, {0, 2 * display::kWheelStep}},
    WheelCase{"UpAtTheTopStaysAtTheTop", false, {0, 0}, {0, 3}, {0, 0}},
    WheelCase{"UpNearTheTopStopsAtTheTop", false, {0, 20}, {0, 1}, {0, 0}},
    WheelCase{"DownAtTheEndStopsAtTheEnd", false, {0, 1780}, {0, -5}, {0, 1800}},
    WheelCase{"PagingTurnsOnePage", true, {0, 600}, {0, -0.5}, {0, 1200}},
    WheelCase{"PagingBackOnePage", true, {0, 600}, {0, 4}, {0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DesktopInput, WheelScrollsTheInnermostScrollViewThatCanMove)
{
    // Each view has room along one axis. The outer one can move 2000 - 667 = 1333 down and nothing
    // sideways; the inner one can move 1500 - 375 = 1125 sideways and nothing down.
    auto outer = ScrollView::make({0, 0, 375, 667});
    outer->setContentSize({375, 2000});
    auto inner = ScrollView::make({0, 100, 375, 300});
    inner->setContentSize({1500, 300});
    outer->addSubview(inner);
    root->addSubview(outer);

    input->wheel({50, 150}, {0, -1});  // the inner one moves sideways only: the outer one scrolls
    EXPECT_EQ(outer->contentOffset().y, display::kWheelStep);
    EXPECT_EQ(inner->contentOffset().x, 0);

    // Over the same point, a sideways turn stays with the inner view. A positive x raises the
    // offset, the opposite of y, where a negative value does.
    input->wheel({50, 150}, {1, 0});
    EXPECT_EQ(inner->contentOffset().x, display::kWheelStep);
    EXPECT_EQ(outer->contentOffset().x, 0);
}

TEST_F(DesktopInput, ClickFocusesTheFieldAndKeysEditIt)
{
    auto field = addField({10, 100, 300, 40});
    std::vector<std::string> keyboard;
    // This observer is registered without an owner, so the returned handle is kept to remove it at
    // the end, before the vector it writes to goes away.
    auto observer = NotificationCenter::defaultCenter().addObserverForName(
        Keyboard::kWillShowNotification, [&](const Notification& n) { keyboard.push_back(n.name); });
    click({50, 120});
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_EQ(keyboard.size(), 1u);

    input->text("a");
    input->text("b");
    input->text("好");
    // The caret moves over one whole character, from behind 好 to between b and 好. Backspace then
    // takes the b, leaving "a好".
    input->key(vqtest::keys::kLeft);
    input->key(vqtest::keys::kBackspace);
    EXPECT_EQ(field->text(), "a好");
    // Home puts the caret before the a, and Delete removes the character after the caret, where
    // Backspace would have found nothing to remove.
    input->key(vqtest::keys::kHome);
    input->key(vqtest::keys::kDelete);
    EXPECT_EQ(field->text(), "好");
    input->key(vqtest::keys::kEnd);
    input->text("c");
    EXPECT_EQ(field->text(), "好c");
    NotificationCenter::defaultCenter().removeObserver(observer);
}

TEST_F(DesktopInput, CompositionShowsMarkedTextUntilCommitted)
{
    auto field = addField({10, 100, 300, 40});
    click({50, 120});
    input->text("x");
    input->composition("ni");
    EXPECT_EQ(field->text(), "xni");
    EXPECT_TRUE(field->markedTextRange().has_value());
    // Each composition replaces the marked text and is not appended to it. Committed text then
    // replaces the marked range too, so "xnihao" becomes "x你好" with the x untouched.
    input->composition("nihao");
    input->text("你好");
    EXPECT_EQ(field->text(), "x你好");
    EXPECT_FALSE(field->markedTextRange().has_value());
    input->composition("zh");
    // An empty composition takes the marked "zh" away without committing it, as when the user
    // gives up on a word.
    input->composition("");
    EXPECT_EQ(field->text(), "x你好");
}

TEST_F(DesktopInput, APasteIsJudgedWholeAndARefusedOneLeavesTheFieldAsItWas)
{
    auto field = addField({10, 100, 300, 40});
    auto delegate = std::make_shared<vqtest::DigitsOnlyDelegate>();
    field->setDelegate(delegate);
    click({50, 120});
    input->text("139");
    // The spaces make the delegate refuse the paste as a whole; the digits between them are not
    // let in one by one. The caret stays behind "139" with nothing selected.
    Pasteboard::generalPasteboard().setString("138 0000 0000");
    input->key(vqtest::keys::kPaste);
    EXPECT_EQ(field->text(), "139");
    EXPECT_EQ(field->selectedRange(), (Range{3, 0}));

    Pasteboard::generalPasteboard().setString("13800000000");
    input->key(vqtest::keys::kPaste);
    EXPECT_EQ(field->text(), "13913800000000");
    input->key(vqtest::keys::kSelectAll);
    // The letter gets the whole paste refused while all 14 characters are selected. Both the text
    // and the selection have to survive, as the next paste relies on that selection.
    Pasteboard::generalPasteboard().setString("12a");
    input->key(vqtest::keys::kPaste);
    EXPECT_EQ(field->text(), "13913800000000") << "a refused paste over a selection keeps the selected text";

    // Over a million digits are cut to the paste limit. The result has no "139" at its start,
    // which shows that the selection outlived the refused paste and was replaced here.
    Pasteboard::generalPasteboard().setString(std::string(1 << 20, '1'));
    input->key(vqtest::keys::kPaste);
    EXPECT_EQ(field->text(), std::string(TextEditor::kPasteLimit, '1'));
}

TEST_F(DesktopInput, APastePastATextBoxsLimitIsCutThereByItsDelegate)
{
    auto text = TextView::make({10, 100, 300, 200});
    auto delegate = std::make_shared<vqtest::CuttingDelegate>(600);
    text->setDelegate(delegate);
    root->addSubview(text);
    click({50, 150});
    ASSERT_TRUE(text->isFirstResponder());
    input->text("开头");
    Pasteboard::generalPasteboard().setString(std::string(700, 'x'));
    input->key(vqtest::keys::kPaste);
    // The limit of 600 counts characters, not bytes: the two characters already typed leave room
    // for 598 of the 700 pasted.
    EXPECT_EQ(text->text(), "开头" + std::string(598, 'x'));
}

TEST_F(DesktopInput, TextWithoutALimitStopsAtThePasteLimit)
{
    auto text = TextView::make({10, 100, 300, 200});
    root->addSubview(text);
    // Focus is given directly here, so no click is needed before the paste key. The text is plain
    // ASCII, so its size in bytes equals its number of characters.
    text->becomeFirstResponder();
    Pasteboard::generalPasteboard().setString(std::string(1 << 20, 'z'));
    input->key(vqtest::keys::kPaste);
    EXPECT_EQ(text->text().size(), TextEditor::kPasteLimit);
}

TEST_F(DesktopInput, CopyAndCutLeaveSecureFieldsOffThePasteboard)
{
    auto name = addField({10, 100, 300, 40});
    auto password = addField({10, 200, 300, 40});
    password->setSecureTextEntry(true);

    click({50, 120});
    input->text("parent");
    input->key(vqtest::keys::kSelectAll);
    // Cutting from the ordinary field puts a known string on the pasteboard, so that anything the
    // secure field let out afterwards would show as a change.
    input->key(vqtest::keys::kCut);
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "parent");

    click({50, 220});
    input->text("secret");
    input->key(vqtest::keys::kSelectAll);
    input->key(vqtest::keys::kCopy);
    // On a secure field, cut must also leave the text in place; deleting it without copying would
    // lose what was typed.
    input->key(vqtest::keys::kCut);
    EXPECT_EQ(password->text(), "secret");
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "parent");
}

TEST_F(DesktopInput, TabMovesToTheNextFieldInReadingOrder)
{
    // The lower field is added first on purpose. Tab follows the position on screen, y 100 before
    // y 200, not the order in which the views were added, and goes round from the last field to
    // the first.
    auto second = addField({10, 200, 300, 40});
    auto first = addField({10, 100, 300, 40});
    click({50, 120});
    input->key(vqtest::keys::kTab);
    EXPECT_TRUE(second->isFirstResponder());
    input->key(vqtest::keys::kTab);
    EXPECT_TRUE(first->isFirstResponder());
}

// An alert over a screen whose field has the keyboard.
class AlertOverField : public DesktopInput {
protected:
    // Leaves the field focused and holding "12", with an alert built but not yet shown. Each test
    // shows it through present(), after changing or replacing it if needed. A failed assertion
    // here keeps the test body from running.
    void SetUp() override
    {
        DesktopInput::SetUp();
        field = addField({10, 100, 300, 40});
        click({50, 120});
        input->text("12");
        ASSERT_TRUE(field->isFirstResponder());
        alert = AlertController::make("", "您的帐号在另一部设备上登录或修改密码，请重新登录!");
        alert->addAction(AlertAction::make("确定"));
    }

    // Shows whichever alert the member holds at that moment. A text field has to be added before
    // presenting. The clock then moves on a second and layout runs, because clickOn() reads the
    // frames of the alert's views.
    void present(bool withOwnField)
    {
        if (withOwnField)
            alert->addTextField();
        ASSERT_TRUE(window->rootViewController()->present(alert, true));
        clock->advance(1);
        window->layoutIfNeeded();
    }

    // Converts the view's bounds to window coordinates and clicks their centre, so the click takes
    // the ordinary path from the pointer to whatever lies there.
    void clickOn(const View& view)
    {
        const Rect frame = view.convertRect(view.bounds(), nullptr);
        click({frame.midX(), frame.midY()});
    }

    std::shared_ptr<TextField> field;
    std::shared_ptr<AlertController> alert;
};

TEST_F(AlertOverField, KeysTypedAtAnAlertLeaveTheFieldBelowAsItWas)
{
    present(false);
    EXPECT_FALSE(field->isFirstResponder());
    // With no field of its own, the alert still holds the keyboard back: typing, deleting, Tab and
    // composition all leave "12" as it is.
    input->text("34");
    input->key(vqtest::keys::kBackspace);
    input->key(vqtest::keys::kTab);
    input->composition("5");
    input->text("5");
    click({50, 120});
    input->text("6");
    EXPECT_EQ(field->text(), "12");
    EXPECT_FALSE(field->isFirstResponder()) << "a click over the field lands on the alert";
}

TEST_F(AlertOverField, TheFieldHasTheKeyboardBackOnceTheAlertIsGone)
{
    present(false);
    clickOn(*alert->actionButtons().front());
    // Lets the alert's departure finish; the field is expected to take focus again without a
    // click.
    clock->advance(1);
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    ASSERT_TRUE(field->isFirstResponder());
    input->text("3");
    EXPECT_EQ(field->text(), "123");
}

TEST_F(AlertOverField, AnAlertShownByAnActionKeepsTheKeyboardUntilItGoesToo)
{
    auto second = AlertController::make("", "密码修改成功，请重新登录!");
    second->addAction(AlertAction::make("好的"));
    // Replaces the alert that SetUp built, since present() shows the member. Its action presents
    // the second alert while the first is being answered, so one follows the other with no gap in
    // which the field below could take keys.
    alert = AlertController::make("", "确定要退出当前账号?");
    alert->addAction(AlertAction::make("确定", AlertAction::Style::Default,
        [&](AlertAction&) { window->rootViewController()->present(second, true); }));
    present(false);
    clickOn(*alert->actionButtons().front());
    clock->advance(1);
    window->layoutIfNeeded();
    ASSERT_EQ(window->topPresentedViewController(), second);
    // Typed with the second alert up, this "3" is dropped. The same key after both alerts have
    // gone makes "123", so focus comes back once, at the end of the chain.
    input->text("3");
    EXPECT_EQ(field->text(), "12") << "the second alert is up";
    clickOn(*second->actionButtons().front());
    clock->advance(1);
    ASSERT_TRUE(field->isFirstResponder());
    input->text("3");
    EXPECT_EQ(field->text(), "123");
}

TEST_F(AlertOverField, TheAlertsOwnFieldTakesTypingAndTabStaysInTheAlert)
{
    present(true);
    auto own = alert->textFields().front();
    clickOn(*own);
    ASSERT_TRUE(own->isFirstResponder());
    input->text("ab");
    // The alert's own field is the one place Tab can go, so focus stays and the "c" still lands
    // behind "ab". Had Tab reached the screen below, its "12" would have changed.
    input->key(vqtest::keys::kTab);
    input->text("c");
    EXPECT_EQ(own->text(), "abc");
    EXPECT_EQ(field->text(), "12");
}

TEST_F(AlertOverField, ReturnInTheAlertsOwnFieldStaysTheFieldsWhileEscapeStillCancels)
{
    std::vector<std::string> ran;
    alert->addAction(AlertAction::make("取消", AlertAction::Style::Cancel, [&](AlertAction&) { ran.push_back("取消"); }));
    present(true);
    auto own = alert->textFields().front();
    clickOn(*own);
    input->text("ab");
    // The focused field takes Return, so the alert's actions are not considered. Escape passes
    // through the field and runs the cancel action.
    input->key(vqtest::keys::kReturn);
    EXPECT_EQ(window->topPresentedViewController(), alert) << "Return ends nothing in the alert's field";
    EXPECT_TRUE(ran.empty());
    input->key(vqtest::keys::kEscape);
    EXPECT_EQ(ran, std::vector<std::string>{"取消"});
    // No clock step follows Escape: the alert has already stopped being the top controller and the
    // field has its focus back as soon as the key is handled.
    EXPECT_EQ(window->topPresentedViewController(), window->rootViewController());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "12");
}

// A delete alert (or sheet) over a photo that records the touches it gets.
class ClickAfterAlert : public DesktopInput, public ::testing::WithParamInterface<AlertController::Style> {
protected:
    void SetUp() override
    {
        DesktopInput::SetUp();
        // With live animations the alert's fades take time on the test clock, which gives the
        // clicks a fade to fall into. They must be on before the alert is presented.
        ui::animations::setLive(true);
        photo = std::make_shared<TouchRecorder>(Rect{0, 0, 375, 667});
        root->addSubview(photo);
        alert = AlertController::make("", "确定删除这张照片?", GetParam());
        alert->addAction(AlertAction::make("取消", AlertAction::Style::Cancel));
        alert->addAction(AlertAction::make("删除", AlertAction::Style::Destructive, [this](AlertAction&) { ++deleted; }));
        ASSERT_TRUE(window->rootViewController()->present(alert, true));
        // Waits out the fade-in, because a click on an alert that has just appeared is not taken
        // as an answer.
        clock->advance(AlertController::kFadeDuration);
        window->layoutIfNeeded();
        // The button is found by its title and not by its place, so the same setup serves the
        // alert and the sheet. Its centre is kept as a plain point, since the tests click there
        // after the button has gone.
        for (const auto& button : alert->actionButtons())
            if (button->currentTitle() == "删除")
                onDelete = button->convertRect(button->bounds(), nullptr).center();
    }

    void TearDown() override
    {
        // The setting belongs to no fixture, so leaving it on would carry over into tests that
        // expect animations to finish at once.
        ui::animations::setLive(false);
        DesktopInput::TearDown();
    }

    std::shared_ptr<TouchRecorder> photo;
    std::shared_ptr<AlertController> alert;
    Point onDelete;
    // Counts runs of the delete action, so a double click that answered twice would show as 2.
    int deleted = 0;
};

TEST_P(ClickAfterAlert, ADoubleClickOnAButtonLeavesTheScreenBelowUntouched)
{
    // The first click answers the alert. The second, 0.15 s later, and the drag at 0.3 s both fall
    // within the fade. The alert is no longer the top controller by then, yet it still keeps
    // touches from the photo.
    click(onDelete);
    clock->advance(0.15);
    click(onDelete);
    clock->advance(0.15);
    input->buttonDown({20, 300});
    input->pointerMoved({20, 200});
    input->buttonUp({20, 200});
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(window->topPresentedViewController(), window->rootViewController());
    EXPECT_TRUE(photo->phases.empty()) << "the alert still fades out";
}

TEST_P(ClickAfterAlert, AClickAtAParentsPaceAfterwardsReachesTheScreen)
{
    click(onDelete);
    // After exactly one fade duration the shield is gone, and the same point belongs to the photo.
    clock->advance(AlertController::kFadeDuration);
    click(onDelete);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(photo->phases, (std::vector<std::string>{"began", "ended"}));
}

TEST_P(ClickAfterAlert, AnAlertTakenAwayWithoutAnimationShieldsNothing)
{
    alert->dismiss(false);
    click(onDelete);
    EXPECT_EQ(photo->phases, (std::vector<std::string>{"began", "ended"}));
}

TEST_P(ClickAfterAlert, TheSecondClickOfADoubleClickThatOpenedAnAlertDoesNotAnswerIt)
{
    // The alert from SetUp is removed without animation, so no fade of its own is left to swallow
    // the clicks meant for the new one.
    alert->dismiss(false);
    auto again = AlertController::make("", "确定删除这张照片?", GetParam());
    again->addAction(AlertAction::make("取消", AlertAction::Style::Cancel));
    again->addAction(AlertAction::make("删除", AlertAction::Style::Destructive, [this](AlertAction&) { ++deleted; }));
    ASSERT_TRUE(window->rootViewController()->present(again, true));
    // Sent with no time passed since presenting, as the second half of a double click would be. It
    // is swallowed: it neither runs the action nor falls through to the photo. After the fade-in,
    // the same click answers.
    click(onDelete);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(window->topPresentedViewController(), again);
    clock->advance(AlertController::kFadeDuration);
    click(onDelete);
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(photo->phases.empty());
}

TEST_P(ClickAfterAlert, WithoutAWindowShowingTheFadeTheNextTapIsTaken)
{
    // With nothing fading on screen there is nothing to shield, so the second click reaches the
    // photo without any clock step between the two.
    ui::animations::setLive(false);
    click(onDelete);
    click(onDelete);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(photo->phases, (std::vector<std::string>{"began", "ended"}));
}

INSTANTIATE_TEST_SUITE_P(Styles, ClickAfterAlert,
                         ::testing::Values(AlertController::Style::Alert, AlertController::Style::ActionSheet),
                         [](const ::testing::TestParamInfo<AlertController::Style>& row) {
                             return row.param == AlertController::Style::Alert ? "Alert" : "ActionSheet";
                         });

// The login screen's panel slides up once it has shown for a while. A parent who clicks the
// phone field as the slide begins (on a busy machine, before a frame shows it moving) gets the
// number in the phone field: the click lands on what the window showed under the pointer, though
// the tree holds the slide's end, where the password field lies under that point.
struct AimCase {
    const char* name;
    double frameShownAt;  // seconds from the slide's start; negative: a frame before it
    // Seconds from the slide's start to the press. In each case this is later than the frame's
    // time, as a person clicks on a frame already shown.
    double clickAt;
};

// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of the
// type. It prints the case's name in place of the raw bytes of the struct.
void PrintTo(const AimCase& c, std::ostream* out)
{
    *out << c.name;
}

class ClickDuringASlide : public DesktopInput, public ::testing::WithParamInterface<AimCase> {
protected:
    void SetUp() override
    {
        DesktopInput::SetUp();
        ui::animations::setLive(true);
    }
    void TearDown() override
    {
        ui::animations::setLive(false);
        DesktopInput::TearDown();
    }
};

TEST_P(ClickDuringASlide, TheClickLandsOnTheFieldShownAndTheKeysFollowIt)
{
    const auto& c = GetParam();
    // In window coordinates the phone field starts at y 180 to 225 and the password field at 240
    // to 285. The slide lifts both by 69, to 111 to 156 and 171 to 216. The click at y 203 is
    // therefore on the phone field at the start and on the password field at the end.
    auto panel = View::make({30, 180, 315, 260});
    root->addSubview(panel);
    auto phone = addField({0, 0, 315, 45}, panel);
    auto password = addField({0, 60, 315, 45}, panel);
    // Taken a second before the slide, so it can stand for a frame that showed the panel at rest.
    // Without the clock step after it, both times would be equal.
    const double before = clock->now();
    clock->advance(1);
    const double slideStart = clock->now();
    View::animate(1.0, [&] { panel->setFrame({30, 111, 315, 260}); });
    ASSERT_EQ(password->convertRect(password->bounds(), nullptr).minY(), 171) << "the tree holds the end at once";
    clock->advance(c.clickAt);
    const Point onThePhoneField{188, 203};
    // The press carries the time of the frame the user was looking at, and the target is found
    // from where the views were shown then. The current clock, already further into the slide,
    // does not decide it.
    input->buttonDown(onThePhoneField, c.frameShownAt < 0 ? before : slideStart + c.frameShownAt);
    input->buttonUp(onThePhoneField);
    for (const char* digit : {"1", "3", "8", "0", "0", "0", "0", "0", "0", "0", "0"})
        input->text(digit);
    EXPECT_EQ(phone->text(), "13800000000");
    EXPECT_EQ(password->text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickDuringASlide, ::testing::Values(
    AimCase{"FrameBeforeTheSlide", -1, 0.3},
    AimCase{"FirstFrameOfTheSlide", 0, 0.2},
    AimCase{"FrameAFifthIntoTheSlide", 0.2, 0.25}),
    [](const ::testing::TestParamInfo<AimCase>& row) { return std::string(row.param.name); });

// One key pressed at one alert. An alert can end in three ways: an action runs, it stays up, or it
// closes with no action run. The fields after the key and the expected action have defaults, so a
// case spells out as many as it needs.
struct AlertKeyCase {
    const char* name;
    AlertController::Style style;
    std::vector<std::pair<std::string, AlertAction::Style>> actions;
    KeyPress key;
    // The action that runs, or none (the alert stays).
    std::string runs;
    // Title of the action that is added but switched off.
    std::string disabled = {};
    // The action the alert marks as its safe answer, if any.
    std::string preferred = {};
    // The action the alert names for Escape ("" for none: Escape only closes it), if it names one.
    std::optional<std::string> escape = {};
    // Whether the alert goes with no action run.
    bool closesWithoutAnswer = false;
};

void PrintTo(const AlertKeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class AlertKeys : public DesktopInput, public ::testing::WithParamInterface<AlertKeyCase> {};

TEST_P(AlertKeys, ReturnAndEscapeAnswerTheAlert)
{
    const auto& c = GetParam();
    auto alert = AlertController::make("", "确定删除这张照片?", c.style);
    std::vector<std::string> ran;
    for (const auto& [title, style] : c.actions) {
        // The title is copied under its own name because a structured binding cannot be captured
        // directly before C++20. The copy also keeps it valid when the action runs later.
        auto action = AlertAction::make(title, style, [&ran, title = title](AlertAction&) { ran.push_back(title); });
        action->setEnabled(title != c.disabled);
        alert->addAction(action);
        if (title == c.preferred)
            alert->setPreferredAction(action);
        if (c.escape && title == *c.escape)
            alert->setEscapeAction(action);
    }
    // Naming no action differs from not calling this at all. Without the call, Escape runs the
    // cancel action; with a null action, it closes the alert and runs nothing.
    if (c.escape && c.escape->empty())
        alert->setEscapeAction(nullptr);
    ASSERT_TRUE(window->rootViewController()->present(alert, true));
    input->key(c.key);
    // This outcome is checked first because its cases also expect no action to run, and the next
    // branch would take them for alerts that stay.
    if (c.closesWithoutAnswer) {
        EXPECT_TRUE(ran.empty());
        EXPECT_EQ(window->topPresentedViewController(), window->rootViewController());
    } else if (c.runs.empty()) {
        EXPECT_TRUE(ran.empty());
        EXPECT_EQ(window->topPresentedViewController(), alert);
    } else {
        EXPECT_EQ(ran, std::vector<std::string>{c.runs});
        EXPECT_EQ(window->topPresentedViewController(), window->rootViewController());
    }
}

using Action = AlertAction::Style;
const std::vector<std::pair<std::string, Action>> kDeleteActions{{"取消", Action::Cancel}, {"删除", Action::Destructive}};
const std::vector<std::pair<std::string, Action>> kConfirmActions{{"取消", Action::Cancel}, {"确定", Action::Default}};
const std::vector<std::pair<std::string, Action>> kOkOnly{{"确定", Action::Default}};
// Its cancel action throws the parent's writing away.
const std::vector<std::pair<std::string, Action>> kLeaveActions{{"残忍离开", Action::Cancel}, {"继续留下", Action::Default}};
const std::vector<std::pair<std::string, Action>> kCancelOnly{{"好的", Action::Cancel}};
const std::vector<std::pair<std::string, Action>> kPhotoSheet{
    {"拍照", Action::Default}, {"从手机相册选择", Action::Default}, {"取消", Action::Cancel}};
// A Return with Control held is a different key press, so it must not answer even an alert with a
// single action.
constexpr KeyPress kControlReturn{KeyPress::kReturn, KeyPress::kControl};

// Return runs the sole action, or the preferred one unless it is destructive or disabled; with
// several actions and none preferred it does nothing. Escape runs the action named for it, else
// the cancel action, and leaves an alert that has neither. In the case that only closes, the empty
// string before true is a set value meaning no action, while leaving it out means Escape was not
// configured.
INSTANTIATE_TEST_SUITE_P(Cases, AlertKeys, ::testing::Values(
    AlertKeyCase{"ReturnDeletesNothing", AlertController::Style::Alert, kDeleteActions, vqtest::keys::kReturn, ""},
    AlertKeyCase{"ReturnConfirmsNothingOfTwo", AlertController::Style::Alert, kConfirmActions, vqtest::keys::kReturn, ""},
    AlertKeyCase{"ReturnRunsTheSafeDefault", AlertController::Style::Alert, kConfirmActions, vqtest::keys::kReturn, "取消", "", "取消"},
    AlertKeyCase{"ReturnRunsAPreferredDefaultAction", AlertController::Style::Alert, kConfirmActions, vqtest::keys::kReturn, "确定", "", "确定"},
    AlertKeyCase{"ReturnRunsNoPreferredDestructiveAction", AlertController::Style::Alert, kDeleteActions, vqtest::keys::kReturn, "", "", "删除"},
    AlertKeyCase{"EscapeCancels", AlertController::Style::Alert, kDeleteActions, vqtest::keys::kEscape, "取消"},
    AlertKeyCase{"ReturnRunsTheOnlyAction", AlertController::Style::Alert, kOkOnly, vqtest::keys::kReturn, "确定"},
    AlertKeyCase{"ReturnRunsTheOnlyActionThoughItCancels", AlertController::Style::Alert, kCancelOnly, vqtest::keys::kReturn, "好的"},
    AlertKeyCase{"EscapeRunsTheOnlyCancelAction", AlertController::Style::Alert, kCancelOnly, vqtest::keys::kEscape, "好的"},
    AlertKeyCase{"EscapeWithoutCancelLeavesTheAlert", AlertController::Style::Alert, kOkOnly, vqtest::keys::kEscape, ""},
    AlertKeyCase{"ReturnPicksNoneOfASheetsChoices", AlertController::Style::ActionSheet, kPhotoSheet, vqtest::keys::kReturn, ""},
    AlertKeyCase{"EscapeCancelsASheet", AlertController::Style::ActionSheet, kPhotoSheet, vqtest::keys::kEscape, "取消"},
    AlertKeyCase{"EscapeRunsTheActionNamedForIt", AlertController::Style::Alert, kLeaveActions, vqtest::keys::kEscape, "继续留下", "", "", "继续留下"},
    AlertKeyCase{"EscapeOnlyClosesAnAlertNamingNone", AlertController::Style::Alert, kLeaveActions, vqtest::keys::kEscape, "", "", "", "", true},
    AlertKeyCase{"ReturnStillRunsNoCancelOfANamedEscape", AlertController::Style::Alert, kLeaveActions, vqtest::keys::kReturn, "", "", "", "继续留下"},
    AlertKeyCase{"ReturnRunsNoDisabledAction", AlertController::Style::Alert, kConfirmActions, vqtest::keys::kReturn, "", "确定", "确定"},
    AlertKeyCase{"ControlReturnIsNoAnswer", AlertController::Style::Alert, kOkOnly, kControlReturn, ""},
    AlertKeyCase{"OtherKeysAreNoAnswer", AlertController::Style::Alert, kOkOnly, vqtest::keys::kTab, ""}),
    [](const ::testing::TestParamInfo<AlertKeyCase>& row) { return std::string(row.param.name); });

TEST(WindowGeometry, ScreensAndScales)
{
    EXPECT_EQ(display::parseScreenSize("414x736")->height, 736);
    EXPECT_EQ(display::parseScreenSize("320x480")->height, 480) << "the small phone class";
    // Well formed but still refused: a size has to be one of the known screens, and likewise 2.5
    // is not an accepted scale though it lies between accepted ones.
    EXPECT_FALSE(display::parseScreenSize("400x700"));
    EXPECT_EQ(display::parseScale("1.5"), 1.5);
    EXPECT_EQ(display::parseScale("3"), 3);
    EXPECT_FALSE(display::parseScale("2.5"));
    // 90 % of the display's height: 1200 takes 1.5 (1001 px), 1080 only 1, 1600 takes 2.
    EXPECT_EQ(display::fittingScale(667, 1200), 1.5);
    EXPECT_EQ(display::fittingScale(667, 1080), 1);
    EXPECT_EQ(display::fittingScale(667, 1600), 2);
    // Here 90 % of 2400 is 2160, which holds 667 * 3 = 2001. At 768 it is 691, enough for scale 1.
    // A display height of 0 fits nothing and still gives 1, so the result stays usable as a scale.
    EXPECT_EQ(display::fittingScale(667, 2400), 3);
    EXPECT_EQ(display::fittingScale(667, 768), 1);
    EXPECT_EQ(display::fittingScale(667, 0), 1);
}

}

namespace {

class LiveAnimations : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        ui::animations::setLive(true);
    }
    void TearDown() override
    {
        ui::animations::setLive(false);
        MainLoopTest::TearDown();
    }
};

TEST_F(LiveAnimations, TheTreeHoldsTheEndWhileThePainterShowsTheWay)
{
    auto view = View::make({0, 0, 100, 100});
    bool finished = false;
    // The block runs at once, so the view already has its final alpha and centre when this
    // returns. What is drawn in between comes from the presentation, which runs on the test clock.
    View::animate(0.4, [&] {
        view->setAlpha(0);
        view->setCenter({250, 50});
    }, [&](bool) { finished = true; });
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->center().x, 250);

    ui::animations::Presentation shown;
    ASSERT_TRUE(ui::animations::presentation(*view, shown));
    EXPECT_EQ(shown.alpha, 1);
    // Half of the 0.4 s: alpha is halfway from 1 to 0, and the centre's x is halfway from 50 to
    // 250, at 150.
    clock->advance(0.2);
    ASSERT_TRUE(ui::animations::presentation(*view, shown));
    EXPECT_NEAR(shown.alpha, 0.5, 1e-4);
    EXPECT_NEAR(shown.center.x, 150, 1e-2);
    EXPECT_TRUE(ui::animations::running());

    // The total is now 0.45 s, past the end. There is no presentation left to fetch, and the
    // completion block has run.
    clock->advance(0.25);
    EXPECT_FALSE(ui::animations::presentation(*view, shown));
    EXPECT_FALSE(ui::animations::running());
    EXPECT_TRUE(finished);
}

TEST_F(LiveAnimations, OffTheyLeaveNothingToShow)
{
    // Undoes what SetUp switched on; the change then applies directly, with no presentation to
    // look up.
    ui::animations::setLive(false);
    auto view = View::make({0, 0, 100, 100});
    View::animate(0.4, [&] { view->setAlpha(0); });
    ui::animations::Presentation shown;
    EXPECT_FALSE(ui::animations::presentation(*view, shown));
}

}

namespace {

TEST_F(DesktopInput, APhoneLinkShowsTheNumberWithACopyButton)
{
    display::installDesktopLinks();
    auto& app = Application::sharedApplication();
    EXPECT_TRUE(app.openURL("tel://010-12345678"));
    platform::testing::ScreenTester t{window};
    // The tester pumps until idle before each look at the screen, so that whatever the link or the
    // tap set in motion has settled.
    t.pumpUntilIdle();
    auto alert = t.alert();
    ASSERT_TRUE(alert);
    // The title is the number as written in the link, with its hyphen kept and the scheme removed.
    EXPECT_EQ(alert->title, "010-12345678");
    EXPECT_TRUE(t.tapAlertButton("复制号码"));
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "010-12345678");
    t.pumpUntilIdle();
    EXPECT_TRUE(t.shows("已复制")) << "the copy is confirmed on screen";
    t.advance(2);
    t.pumpUntilIdle();
    EXPECT_FALSE(t.shows("已复制"));
    // The link counts as handled, though nothing appears for it.
    EXPECT_TRUE(app.openURL("market://details"));
    t.pumpUntilIdle();
    EXPECT_FALSE(t.alert()) << "only phone numbers and web addresses go to the desktop";
    // Both handoffs outlive this test, so they are emptied here; otherwise later tests opening a
    // link would still go through the desktop's handling.
    app.setOpenURLHandoff({});
    URLOpener::setHandoff({});
}

}
