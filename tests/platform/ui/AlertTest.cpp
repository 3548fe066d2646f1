/*
 * Presents alerts and action sheets on a window, answers them by touch or by action title, and
 * checks what the handlers, the delegate and the screen below see. The fixture builds a key window
 * with a root screen for every test, because the application object is shared and would carry
 * state from one test to the next. The older AlertView interface is checked through the
 * AlertController that its show() puts in front, with the choice coming back to the delegate as a
 * button index.
 */
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

class Alerts : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        // The application is a process-wide singleton, so it is reset before this test's window
        // becomes key.
        Application::sharedApplication().reset();
        window = Window::make();
        screen = ViewController::make();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The application is reset while the main-loop fixture is still up, the reverse of the
        // order in SetUp.
        Application::sharedApplication().reset();
        MainLoopTest::TearDown();
    }

    // The first button with the title wins, and null means there is none, so callers assert on the
    // result before they dereference it.
    std::shared_ptr<Button> buttonTitled(const AlertController& alert, const std::string& title)
    {
        for (const auto& b : alert.actionButtons())
            if (b->currentTitle() == title)
                return b;
        return nullptr;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> screen;
};

TEST_F(Alerts, TappingAnActionDismissesThenRunsItsHandler)
{
    auto alert = AlertController::make("", "密码不能为空!");
    std::vector<std::string> log;
    alert->addAction(AlertAction::make("取消", AlertAction::Style::Cancel, [&](AlertAction&) { log.push_back("cancel"); }));
    alert->addAction(AlertAction::make("确定", AlertAction::Style::Default, [&](AlertAction&) {
        // The handler looks at the screen when it runs, so the logged text itself tells whether
        // dismissal came before it.
        log.push_back(screen->presentedViewController() ? "ok while shown" : "ok after dismissal");
    }));
    ASSERT_TRUE(screen->present(alert, true));
    EXPECT_EQ(window->topPresentedViewController(), alert);
    EXPECT_EQ(alert->message(), "密码不能为空!");
    std::vector<std::string> titles;
    for (const auto& a : alert->displayedActions())
        titles.push_back(a->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"取消", "确定"})) << "cancel comes first of two";

    TouchDriver touch{window};
    auto ok = buttonTitled(*alert, "确定");
    ASSERT_NE(ok, nullptr);
    // The tap returns the view that took the touch; comparing it with the button proves that
    // nothing lies over it.
    EXPECT_EQ(touch.tap(*ok), ok) << "the alert's button is in front and tappable";
    EXPECT_EQ(log, (std::vector<std::string>{"ok after dismissal"}));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(Alerts, TheScreenBelowAnAlertTakesNoTaps)
{
    int taps = 0;
    // The button covers the area from (0, 0) to (375, 667), so the tap at (10, 10) would reach it
    // if the alert let touches through.
    auto button = Button::make({0, 0, 375, 667});
    button->addTarget(Control::TouchUpInside, [&](Control&) { ++taps; });
    screen->view()->addSubview(button);
    auto alert = AlertController::make("title", std::nullopt);
    alert->addAction(AlertAction::make("OK"));
    screen->present(alert, false);
    TouchDriver touch{window};
    touch.tap(Point{10, 10});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(screen->appearance(), ViewController::Appearance::Appeared) << "an alert does not hide the screen";
}

TEST_F(Alerts, SecondCancelActionIsRefused)
{
    auto sheet = AlertController::make(std::nullopt, std::nullopt, AlertController::Style::ActionSheet);
    EXPECT_TRUE(sheet->addAction(AlertAction::make("取消", AlertAction::Style::Cancel)));
    EXPECT_TRUE(sheet->addAction(AlertAction::make("拍照")));
    EXPECT_TRUE(sheet->addAction(AlertAction::make("删除", AlertAction::Style::Destructive)));
    // A refused action returns false and is not stored: the list below still holds three titles,
    // and tapping the refused one finds nothing.
    EXPECT_FALSE(sheet->addAction(AlertAction::make("关闭", AlertAction::Style::Cancel)));
    std::vector<std::string> titles;
    for (const auto& a : sheet->displayedActions())
        titles.push_back(a->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"拍照", "删除", "取消"})) << "a sheet puts cancel last";
    EXPECT_FALSE(sheet->tapAction("关闭"));
}

TEST_F(Alerts, AlertTextFieldsAreReadByTheHandlersAndSheetsHaveNone)
{
    auto alert = AlertController::make("请输入", std::nullopt);
    auto field = alert->addTextField([](TextField& f) { f.setPlaceholder("名字"); });
    ASSERT_NE(field, nullptr);
    std::string typed;
    alert->addAction(AlertAction::make("确定", AlertAction::Style::Default, [&](AlertAction&) { typed = field->text(); }));
    screen->present(alert, false);
    EXPECT_EQ(field->superview() != nullptr, true);
    // The text is set after the handler was attached and the alert shown, so the handler must read
    // the field at the moment of the tap.
    field->setText("小明");
    alert->tapAction("确定");
    EXPECT_EQ(typed, "小明");

    auto sheet = AlertController::make(std::nullopt, std::nullopt, AlertController::Style::ActionSheet);
    // An action sheet answers a request for a text field with null instead of adding one, so
    // callers must check the result.
    EXPECT_EQ(sheet->addTextField(), nullptr);
    EXPECT_TRUE(sheet->textFields().empty());
}

// Keeps each click as a pair of alert tag and button index, so a test can check which alert
// answered as well as which button.
class RecordingAlertDelegate : public AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(AlertView& alert, long index) override
    {
        clicks.emplace_back(alert.tag(), index);
    }
    std::vector<std::pair<long, long>> clicks;
};

TEST_F(Alerts, AlertViewAnswersItsDelegateByButtonIndex)
{
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    {
        // The inner scope drops the test's own pointer to the alert view, so whatever happens
        // after it depends on the shown alert keeping the view alive.
        auto alert = AlertView::make("新版本", "是否更新?", delegate, "取消", {"更新", "稍后"});
        alert->setTag(10086);
        ASSERT_TRUE(alert->show());
        // The cancel button counts as index 0, then the others follow in order: 更新 is 1 and 稍后 is
        // 2. Index 9 is past the end and must still be answered.
        EXPECT_EQ(alert->numberOfButtons(), 3);
        EXPECT_EQ(alert->buttonTitleAtIndex(2), "稍后");
        EXPECT_EQ(alert->buttonTitleAtIndex(9), "");
    }
    auto shown = std::dynamic_pointer_cast<AlertController>(window->topPresentedViewController());
    ASSERT_NE(shown, nullptr) << "the alert view stays alive while it shows";
    EXPECT_EQ(shown->alertTitle(), "新版本");
    EXPECT_TRUE(shown->tapAction("更新"));
    EXPECT_EQ(delegate->clicks, (std::vector<std::pair<long, long>>{{10086, 1}}));
    // With nothing presented, the topmost controller is the root screen itself, not null.
    EXPECT_EQ(window->topPresentedViewController(), screen);
}

TEST_F(Alerts, AlertViewWithoutAKeyWindowIsNotShown)
{
    // This undoes the fixture's key window, which show() needs; without one it returns false and
    // the alert stays invisible.
    Application::sharedApplication().reset();
    auto alert = AlertView::make("t", "m", {}, "OK", {});
    EXPECT_FALSE(alert->show());
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(Alerts, AlertShowingWhenTheRootIsReplacedGoesAway)
{
    // A weak pointer watches the lifetime without extending it: alive while the alert shows,
    // expired once the new root has torn the old screens down.
    std::weak_ptr<AlertView> weak;
    {
        auto alert = AlertView::make("t", "m", {}, "OK", {});
        weak = alert;
        alert->show();
    }
    EXPECT_FALSE(weak.expired());
    window->setRootViewController(ViewController::make());
    EXPECT_TRUE(weak.expired()) << "nothing keeps a torn-down alert alive";
}

}
}
