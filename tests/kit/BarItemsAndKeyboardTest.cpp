/*
 * Checks the factory for bar button items and the helper that closes the keyboard on a tap outside
 * the text. The item tests work on the Button inside each item's custom view and compare its
 * title, colours, frame and images with what ColorHex and the named image lookup return. The
 * keyboard tests load PasswordScreen, which installs the helper on itself, then drive it through
 * ScreenTester with typing and taps. They read the result from first responders, the shared
 * Keyboard and the number of gesture recognizers on the screen's view.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "tests/support/MainLoopFixture.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/ColorHex.h"
#include "kit/DismissKeyboard.h"
#include "kit/ImageNamed.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using platform::testing::ScreenTester;

TEST(BarItems, TitleItemIsGreenAndGreyWhenDisabled)
{
    int taps = 0;
    auto item = vq::itemWithTitle(std::string("发送"), [&] { ++taps; });
    auto button = std::dynamic_pointer_cast<Button>(item->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "发送");
    EXPECT_EQ(button->currentTitleColor(), *vq::colorWithHexString("#9dbf9a"));
    EXPECT_GT(button->frame().width(), 0);
    // The button takes its size from the title but stays at the origin; placing it is left to the
    // bar.
    EXPECT_EQ(button->frame().origin, (Point{0, 0}));
    button->sendActions(Control::TouchUpInside);
    EXPECT_EQ(taps, 1);
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitleColor(), *vq::colorWithHexString("#AAAAAA"));
}

// A highlighted image name alone does not size the button, so its frame stays zero. A title gives
// it a width, and its colour is #333333 unless the last argument names another.
TEST(BarItems, ImageItemsWithoutImagesKeepAZeroFrameUntilTitled)
{
    auto onlyHighlighted = vq::itemWithTitle(std::nullopt, std::nullopt, std::string("missing_design_image"), {});
    EXPECT_EQ(onlyHighlighted->customView()->frame(), (Rect{0, 0, 0, 0}));
    auto titled = vq::itemWithTitle(std::string("保存"), std::string(""), std::nullopt, {});
    auto button = std::dynamic_pointer_cast<Button>(titled->customView());
    EXPECT_EQ(button->currentTitle(), "保存");
    EXPECT_EQ(button->currentTitleColor(), *vq::colorWithHexString("#333333"));
    EXPECT_GT(button->frame().width(), 0);
    auto coloured = vq::itemWithTitle(std::string("今天"), std::nullopt, std::nullopt, {}, *vq::colorWithHexString("#9dbf9a"));
    EXPECT_EQ(std::dynamic_pointer_cast<Button>(coloured->customView())->currentTitleColor(), *vq::colorWithHexString("#9dbf9a"));
}

namespace {

// Has one single-line field and one multi-line box, since the helper has to work with both. The
// area below y = 280 is empty, which gives the tests a place to tap outside the text.
class PasswordScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::white());
        field = TextField::make({20, 100, 300, 40});
        field->setPlaceholder("新密码");
        view()->addSubview(field);
        post = TextView::make({20, 160, 300, 120});
        post->setText("今天 去 公园");
        view()->addSubview(post);
        // shared_from_this() needs a shared_ptr that already owns the controller, so the tests
        // create the screen with make_shared and let the view load later, not from the
        // constructor.
        vq::setupForDismissKeyboard(shared_from_this());
    }
    std::shared_ptr<TextField> field;
    std::shared_ptr<TextView> post;
};

// The keyboard and the notification center are shared by the whole process, so both are cleared
// before and after each test. Otherwise observers registered by one test's screen would still
// answer in the next.
class DismissKeyboard : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        Keyboard::shared().reset();
        NotificationCenter::defaultCenter().removeAllObservers();
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeAllObservers();
        Keyboard::shared().reset();
        MainLoopTest::TearDown();
    }
};

}

TEST_F(DismissKeyboard, ATapAnywhereClosesTheKeyboardOnlyWhileItShows)
{
    auto screen = std::make_shared<PasswordScreen>();
    ScreenTester t{screen};
    t.pumpUntilIdle();
    // The tap recognizer exists only while the keyboard shows: none after loading, one after
    // typing starts, none again once the tap has closed the keyboard.
    EXPECT_TRUE(screen->view()->gestureRecognizers().empty());
    ASSERT_TRUE(t.typeInto("新密码", "abc"));
    EXPECT_EQ(screen->view()->gestureRecognizers().size(), 1u);
    // The field covers y 100 to 140 and the text box y 160 to 280, so a tap at y = 400 hits
    // neither.
    t.tapAt({200, 400});
    EXPECT_FALSE(screen->field->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_TRUE(screen->view()->gestureRecognizers().empty());
}

// Clicks inside the text being written are the editor's: each keeps the focus and places the
// caret, a double click selects the word under it, and typing goes on at the caret.
TEST_F(DismissKeyboard, ClicksInsideTheTextBoxKeepItsFocus)
{
    auto screen = std::make_shared<PasswordScreen>();
    ScreenTester t{screen};
    t.pumpUntilIdle();
    const auto& post = screen->post;
    // tapAt does not take coordinates of the text box, so the point is converted first. The box is
    // 300 by 120 at (20, 160), so its centre (150, 60) becomes (170, 220) when the screen's view
    // starts at the origin.
    const Point inText = post->convertPoint(post->bounds().center(), nullptr);
    for (int click = 1; click <= 4; ++click) {
        ASSERT_TRUE(t.tapAt(inText));
        EXPECT_TRUE(post->isFirstResponder()) << "after click " << click;
        EXPECT_TRUE(Keyboard::shared().isVisible()) << "after click " << click;
        clock->advance(1);  // each click on its own, no double click
    }
    const Point onFirstWord = post->convertPoint(Point{12, 10}, nullptr);
    // The clock does not move between these two taps, so they count as one double click, unlike
    // the loop's clicks.
    ASSERT_TRUE(t.tapAt(onFirstWord));
    ASSERT_TRUE(t.tapAt(onFirstWord));
    EXPECT_TRUE(post->isFirstResponder());
    EXPECT_EQ(post->selectedRange(), (Range{0, 2})) << "a double click selects the word";
    // Goes through the keyboard's current input, as real typing does. The selected first word,
    // range {0, 2}, is replaced and the rest of the text stays.
    Keyboard::shared().input()->insertText("明天");
    EXPECT_EQ(post->text(), "明天 去 公园");
    // A tap outside the text still ends editing.
    t.tapAt({200, 500});
    EXPECT_FALSE(post->isFirstResponder());
}

TEST_F(DismissKeyboard, ObserversOutliveTheScreenHarmlessly)
{
    auto other = std::make_shared<PasswordScreen>();
    {
        auto screen = std::make_shared<PasswordScreen>();
        // Runs viewDidLoad, and with it the helper's setup, without showing the screen. The
        // screen's only owner here then leaves scope before the keyboard is used.
        screen->loadViewIfNeeded();
    }
    ScreenTester t{other};
    t.pumpUntilIdle();
    ASSERT_TRUE(t.typeInto("新密码", "x"));  // both pairs of observers hear it
    // A count of one shows that the observers left by the first screen added no second recognizer
    // to this view.
    EXPECT_EQ(other->view()->gestureRecognizers().size(), 1u);
    other->view()->endEditing(true);
}

TEST(BarItems, ImagesComeThroughTheNamedImageLookup)
{
    // Shipped only as "@2x": the plain "<name>.png" road found nothing for it.
    auto scaled = std::dynamic_pointer_cast<Button>(vq::itemWithTitle(std::nullopt, std::string("btn_camera"), std::string("btn_camera"), {})->customView());
    ASSERT_TRUE(scaled);
    const auto image = scaled->imageForState(Control::Normal);
    ASSERT_TRUE(image);
    // The expected size comes from the lookup itself, so replacing the artwork does not break the
    // test.
    const auto shipped = vq::bundleImageNamed("btn_camera");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(image->size(), shipped->size());
    EXPECT_EQ(scaled->frame(), (Rect{{0, 0}, image->size()}));
    EXPECT_TRUE(scaled->imageForState(Control::Highlighted));

    // A name the bundle lacks gets the generated tile, as every named image does.
    auto missing = std::dynamic_pointer_cast<Button>(vq::itemWithTitle(std::nullopt, std::string("missing_design_image"), std::nullopt, {})->customView());
    const auto tile = missing->imageForState(Control::Normal);
    ASSERT_TRUE(tile);
    EXPECT_EQ(missing->frame(), (Rect{{0, 0}, tile->size()}));
}
