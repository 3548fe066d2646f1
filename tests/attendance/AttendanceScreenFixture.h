/*
 * Puts the attendance calendar on a navigation stack in a visible window and lets a test drive it
 * through a ScreenTester. SetUp builds the window and the root screen but leaves calendar empty,
 * so openCalendar has to run before waitForMonth or dayCell, which both read through that pointer.
 * The application, screen, outside services and screen registry are shared by the whole process,
 * which is why they are reset on the way in as well as on the way out.
 */
#pragma once

#include "attendance/calendar/ChinaTime.h"
#include "attendance/calendar/QZCalendarDayView.h"
#include "attendance/calendar/QZCalendarPageView.h"
#include "attendance/records/AttendanceCalendarScreens.h"
#include "attendance/records/CaleadarViewController.h"
#include "attendance/records/Keys.h"
#include "core/net/RequestPaths.h"
#include "platform/graphics/Screen.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/MainNavigationViewController.h"
#include "shell/OutsideServices.h"
#include "shell/ScreenKeys.h"
#include "tests/attendance/AttendanceRoadFixture.h"

#include <memory>

namespace vqtest {

// The attendance calendar opened by its registered name, as the mine tab opens it, pushed on a
// navigation stack in a key window, against the stand-in server's fixture month.
class AttendanceScreenTest : public AttendanceRoadTest {
protected:
    void SetUp() override
    {
        AttendanceRoadTest::SetUp();
        platform::ui::Application::sharedApplication().reset();
        platform::Screen::main().reset();
        vq::OutsideServices::shared().reset();
        platform::ui::ScreenRegistry::shared().clear();
        vq::registerAttendanceCalendarScreens();
        window = platform::ui::Window::make();
        mine = platform::ui::ViewController::make();
        navigation = vq::MainNavigationViewController::make(mine);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        tester = std::make_unique<platform::testing::ScreenTester>(window);
    }

    void TearDown() override
    {
        // The tester was built on the window, so it goes first; the screens follow, and the
        // registry and shared objects are reset only once the fixture has let go of them. The base
        // fixture, set up first, is torn down last.
        tester.reset();
        calendar.reset();
        navigation.reset();
        mine.reset();
        window.reset();
        platform::ui::ScreenRegistry::shared().clear();
        platform::ui::Application::sharedApplication().reset();
        platform::Screen::main().reset();
        vq::OutsideServices::shared().reset();
        AttendanceRoadTest::TearDown();
    }

    void openCalendar()
    {
        calendar = platform::ui::ScreenRegistry::shared().instantiateInitial<vq::CaleadarViewController>(vq::kScreenAttendance);
        ASSERT_TRUE(calendar);
        navigation->pushViewController(calendar, false);
        tester->pumpUntilIdle();
    }

    // Runs until the month's plan and records have both reached the screen.
    bool waitForMonth(const std::string& month, const std::string& expected = "22")
    {
        // The stored month is compared together with the count model's yingdao, which is matched
        // as text. If the wait fails, && skips the pump and the result is false; otherwise the
        // comma expression pumps the screen and yields true.
        return loop().runUntil([&] {
            return vq::userDefaultForKey(vq::kAttDefaultAttendanceMonth).value_or(platform::Value()).asText() == month
                && calendar->countModel().yingdao == expected;
        }) && (tester->pumpUntilIdle(), true);
    }

    // The day cell of the shown month's page for that day of the month (China time).
    std::shared_ptr<vq::QZCalendarDayView> dayCell(int year, int month, int day) const
    {
        auto page = std::dynamic_pointer_cast<vq::QZCalendarPageView>(calendar->calendarContentView()->centerView());
        const std::string key = vq::chinatime::dayKey().string(vq::chinatime::calendar().date(year, month, day));
        // Hidden week rows are passed over, so a date found only there gives nullptr. Days are
        // matched by their formatted key, which both sides build with the same China-time
        // formatter.
        for (const auto& row : page->weekViews())
            if (auto week = std::dynamic_pointer_cast<vq::QZCalendarWeekView>(row); week && !row->isHidden())
                for (const auto& cell : week->dayViews())
                    if (vq::chinatime::dayKey().string(cell->date()) == key)
                        return cell;
        return nullptr;
    }

    bool showsOverlay(const std::string& text) const
    {
        // The whole label has to match, so a longer message that merely contains the text does not
        // count.
        for (const auto& hud : tester->findAllOfType<platform::ui::ProgressHUD>())
            if (hud->labelText() == text)
                return true;
        return false;
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> mine;
    std::shared_ptr<vq::MainNavigationViewController> navigation;
    std::shared_ptr<vq::CaleadarViewController> calendar;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

}
