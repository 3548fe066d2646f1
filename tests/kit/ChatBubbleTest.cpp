/*
 * Checks the reply bar, the content control of a chat message and the default title appearance.
 * ReplyBar puts a real input bar in a key window and acts as its delegate, so a tap on send
 * travels from the button through the bar into the recorded vectors. MessageContent builds
 * controls without a window and reads frames, superviews and animation state directly.
 */
#include "kit/AppearanceProperty.h"
#include "kit/LLInputToolBar.h"
#include "kit/LLMessageContentControl.h"

#include "tests/support/MainLoopFixture.h"

#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using platform::Rect;

namespace {

// The fixture is the bar's delegate as well, so what the bar reports can be compared in the test
// body. It only receives calls in tests that pass it to setDelegate.
class ReplyBar : public vqtest::MainLoopTest, public vq::LLInputToolBarDelegate {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        window = platform::ui::Window::make();
        // The text view has to become first responder in type(), so the window is made key and the
        // bar is added to it before any test body runs.
        window->makeKeyAndVisible();
        bar = vq::LLInputToolBar::inputToolBar();
        window->addSubview(bar);
    }

    void TearDown() override
    {
        // Gives up the focus while the window and bar still exist, before the base fixture takes
        // down the main loop.
        window->endEditing(true);
        MainLoopTest::TearDown();
    }

    // A failed ASSERT here leaves only this helper, not the calling test, so the checks after the
    // call still run.
    void type(const std::string& text)
    {
        ASSERT_TRUE(bar->textView()->becomeFirstResponder());
        bar->textView()->insertText(text);
    }

    void inputToolBarDidClickSend(vq::LLInputToolBar&, platform::ui::Control* sender, const std::string& text) override
    {
        sent.push_back(text);
        // A plain pointer that is only compared by address; the bar owns the control.
        senders.push_back(sender);
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<vq::LLInputToolBar> bar;
    std::vector<std::string> sent;
    std::vector<platform::ui::Control*> senders;
};

TEST_F(ReplyBar, SendButtonFollowsTheText)
{
    EXPECT_EQ(bar->textView()->placeholder(), "回复");
    EXPECT_EQ(bar->textView()->font().pointSize(), 13);
    EXPECT_FALSE(bar->sendButton()->isEnabled()) << "nothing to send yet";
    type("好");
    EXPECT_TRUE(bar->sendButton()->isEnabled());
    bar->textView()->deleteBackward();
    EXPECT_FALSE(bar->sendButton()->isEnabled());
}

TEST_F(ReplyBar, SendHandsOverTheTextEmptiesTheFieldAndClosesTheKeyboard)
{
    // GoogleTest owns the fixture, so the shared_ptr gets a deleter that does nothing. With the
    // default deleter the fixture would be destroyed twice.
    auto self = std::shared_ptr<ReplyBar>(this, [](ReplyBar*) {});
    bar->setDelegate(self);
    type("谢谢老师");
    bar->sendButton()->sendActions(platform::ui::Control::TouchUpInside);
    // Stops the test when nothing was sent. The delegate method fills both vectors together, so
    // senders.front() below is valid once this holds.
    ASSERT_EQ(sent, std::vector<std::string>{"谢谢老师"});
    EXPECT_EQ(senders.front(), bar->sendButton().get());
    EXPECT_EQ(bar->textView()->text(), "");
    EXPECT_FALSE(bar->textView()->isFirstResponder());
    EXPECT_FALSE(bar->sendButton()->isEnabled()) << "emptied, so nothing to send";
}

// Emptying the field and closing the keyboard depend on a delegate taking the text. Without one
// the draft, the focus and the enabled button all remain, so nothing typed is lost.
TEST_F(ReplyBar, WithoutADelegateSendKeepsTheText)
{
    type("还在");
    bar->sendClick(bar->sendButton().get());
    EXPECT_EQ(bar->textView()->text(), "还在");
    EXPECT_TRUE(bar->textView()->isFirstResponder());
    EXPECT_TRUE(bar->sendButton()->isEnabled());
}

class MessageContent : public vqtest::MainLoopTest {};

TEST_F(MessageContent, SidesFollowWhoseMessageItIs)
{
    // The two sides differ by a shift of 10 points and by text colour: the picture moves from x =
    // 5 to 15 and the voice view from 15 to 25, while the sizes stay equal.
    const struct {
        bool mine;
        Rect picture;
        Rect voice;
        platform::Color secondColor;
    } cases[] = {
        {true, {5, 5, 220, 220}, {15, 10, 130, 35}, platform::Color::white()},
        {false, {15, 5, 220, 220}, {25, 10, 130, 35}, platform::Color::gray(0.5)},
    };
    for (const auto& c : cases) {
        auto control = vq::LLMessageContentControl::make();
        control->setIsMyMessage(c.mine);
        EXPECT_EQ(control->imageContentView()->frame(), c.picture);
        EXPECT_EQ(control->voiceContentView()->frame(), c.voice);
        EXPECT_EQ(control->second()->textColor(), c.secondColor);
        EXPECT_EQ(control->imageContentView()->superview(), control);
        // The label is a child of the voice view, so it moves with that view when the side
        // changes.
        EXPECT_EQ(control->second()->superview(), control->voiceContentView());
    }
}

TEST_F(MessageContent, VoiceLoadingSwapsSpinnerAndAnimationAndTitleCopies)
{
    auto control = vq::LLMessageContentControl::make();
    EXPECT_EQ(control->animation()->frame(), (Rect{80, 5, 20, 20}));
    // The spinner shares the animation's vertical middle (5 + 20 / 2 = 15), but is centred on its
    // left edge at x = 80, not on its centre at x = 90.
    EXPECT_EQ(control->indicator()->center(), (platform::Point{80, 15}));
    EXPECT_EQ(control->animation()->animationImages().size(), 3u);
    control->benginLoadVoice();
    EXPECT_TRUE(control->animation()->isHidden());
    EXPECT_TRUE(control->indicator()->isAnimating());
    // The end of loading also starts playback: the spinner stops, and the animation is shown again
    // and already running. Stopping is a separate call.
    control->didLoadVoice();
    EXPECT_FALSE(control->animation()->isHidden());
    EXPECT_FALSE(control->indicator()->isAnimating());
    EXPECT_TRUE(control->animation()->isAnimating());
    control->stopPlayVoice();
    EXPECT_FALSE(control->animation()->isAnimating());

    EXPECT_TRUE(control->canBecomeFirstResponder());
    // The control offers copy but not paste, and copy() puts the title on the general pasteboard.
    EXPECT_TRUE(control->canPerformAction("copy:"));
    EXPECT_FALSE(control->canPerformAction("paste:"));
    control->setTitle("7\"");
    control->copy();
    EXPECT_EQ(platform::ui::Pasteboard::generalPasteboard().string(), "7\"");
}

TEST(AppearanceProperty, DefaultsAreSystem24White)
{
    vq::AppearanceProperty appearance;
    EXPECT_EQ(appearance.MessageSegmentTitleFont().pointSize(), 24);
    EXPECT_EQ(appearance.MessageSegmentTitleColor(), platform::Color::white());
}

}
