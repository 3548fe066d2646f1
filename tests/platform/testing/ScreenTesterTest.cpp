/*
 * Checks the screen tester itself against a form with one button and one text field. The form
 * counts the taps that reach its button and records each change its field asks about, so the tests
 * compare what the tester reports with what the screen really received. Lookups go by text, type,
 * tag or identifier, while taps and typing must also respect what a finger could reach. The shared
 * keyboard is reset before and after each test, because it outlives the screen.
 */
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using platform::testing::ScreenTester;

namespace {

class FormScreen : public ViewController, public TextFieldDelegate {
public:
    std::string className() const override { return "FormScreen"; }
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::white());
        button = Button::make({20, 100, 200, 44});
        button->setTitle("提交");
        button->setTag(7);
        button->setAccessibilityIdentifier("submit");
        button->addTarget(Control::TouchUpInside, [this](Control&) { ++taps; });
        view()->addSubview(button);
        field = TextField::make({20, 200, 300, 40});
        field->setPlaceholder("请输入手机号");
        // The screen is its own delegate. shared_from_this works only once a shared_ptr owns the
        // object, so this belongs in viewDidLoad and not in a constructor, and the screen must be
        // made with make_shared as in SetUp.
        field->setDelegate(std::static_pointer_cast<FormScreen>(shared_from_this()));
        view()->addSubview(field);
    }
    bool textFieldShouldChangeCharactersInRange(TextField&, Range range, const std::string& replacement) override
    {
        // Keeps the range and the new text as one string, such as "{1, 0}你" for an insertion at 1
        // that replaces nothing, and then allows the change.
        asked.push_back(range.description() + replacement);
        return true;
    }

    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    int taps = 0;
    std::vector<std::string> asked;
};

class ScreenTesterTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        Keyboard::shared().reset();
        screen = std::make_shared<FormScreen>();
        tester = std::make_unique<ScreenTester>(screen);
        tester->pumpUntilIdle();
    }
    void TearDown() override
    {
        // The tester goes first, while the screen it drives is still held here, and both go before
        // the base fixture is taken down.
        tester.reset();
        screen.reset();
        Keyboard::shared().reset();
        MainLoopTest::TearDown();
    }

    std::shared_ptr<FormScreen> screen;
    std::unique_ptr<ScreenTester> tester;
};

}

TEST_F(ScreenTesterTest, FindsByTextTypeTagAndIdentifier)
{
    EXPECT_EQ(tester->find("提交"), screen->button);
    EXPECT_EQ(tester->findTag(7), screen->button);
    EXPECT_EQ(tester->findId("submit"), screen->button);
    EXPECT_EQ(tester->findType<TextField>(), screen->field);
    EXPECT_EQ(tester->find("请输入手机号"), screen->field);
    EXPECT_EQ(tester->topScreenName(), "FormScreen");
    // The field is empty, so its placeholder counts as the text it shows.
    EXPECT_EQ(tester->visibleTexts(), (std::vector<std::string>{"提交", "请输入手机号"}));
    EXPECT_EQ(tester->find("没有"), nullptr);
}

TEST_F(ScreenTesterTest, TapsOnlyWhatAFingerCanReach)
{
    EXPECT_TRUE(tester->tap("提交"));
    EXPECT_EQ(screen->taps, 1);

    // One way to put the button out of reach, and the step that undoes it.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    // Reaches down to 300 points, over the button at 100 to 144. It is added after the button and
    // so lies on top of it.
    std::shared_ptr<View> cover = View::make({0, 0, 375, 300});
    const Case cases[] = {
        {"hidden", [&] { screen->button->setHidden(true); }, [&] { screen->button->setHidden(false); }},
        {"transparent", [&] { screen->button->setAlpha(0); }, [&] { screen->button->setAlpha(1); }},
        {"disabled", [&] { screen->button->setEnabled(false); }, [&] { screen->button->setEnabled(true); }},
        {"parent inert", [&] { screen->view()->setUserInteractionEnabled(false); }, [&] { screen->view()->setUserInteractionEnabled(true); }},
        {"covered", [&] { screen->view()->addSubview(cover); }, [&] { cover->removeFromSuperview(); }},
        {"off screen", [&] { screen->button->setFrame({500, 100, 200, 44}); }, [&] { screen->button->setFrame({20, 100, 200, 44}); }},
    };
    // Each obstacle is undone before the next, so a refused tap is due to that one alone. The
    // count stays at 1 throughout, and the tap after the loop shows that the button works again.
    for (const Case& c : cases) {
        c.spoil();
        EXPECT_FALSE(tester->tap(screen->button)) << c.name;
        c.mend();
    }
    EXPECT_EQ(screen->taps, 1);
    EXPECT_TRUE(tester->tap(screen->button));
    EXPECT_EQ(screen->taps, 2);
}

TEST_F(ScreenTesterTest, TypesThroughTheDelegateCharacterByCharacter)
{
    // The thumb with its skin tone is two code points but one character to the reader. It must
    // reach the delegate as a single replacement at position 2, since splitting it would ask
    // twice.
    ASSERT_TRUE(tester->typeInto("请输入手机号", "1你👍🏻"));
    EXPECT_EQ(screen->field->text(), "1你👍🏻");
    EXPECT_EQ(screen->asked, (std::vector<std::string>{"{0, 0}1", "{1, 0}你", "{2, 0}👍🏻"}));
    EXPECT_TRUE(Keyboard::shared().isVisible());
    // Found by its text now.
    ASSERT_TRUE(tester->typeInto("1你👍🏻", "!"));
    EXPECT_EQ(screen->field->text(), "1你👍🏻!");
    screen->field->setHidden(true);
    screen->view()->endEditing(true);
    // Passing the field itself skips the lookup, so it is the hidden state that makes typing fail.
    EXPECT_FALSE(tester->typeInto(screen->field, "x"));
    EXPECT_FALSE(tester->typeInto("提交", "x"));  // not a text input
}
