#pragma once

#include "attendance/bus/BusScreens.h"
#include "attendance/bus/Keys.h"
#include "attendance/bus/SafetySbusViewController.h"
#include "core/Keys.h"
#include "core/net/RequestPaths.h"
#include "core/push/DBBusinessUtil.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Screen.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/AppDelegate.h"
#include "shell/CoreScreens.h"
#include "shell/MainNavigationViewController.h"
#include "tests/support/ScreenRoadFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace vqtest {

// The bus screen against the stand-in server, signed in as a parent of one child, the screens
// registered as the client registers them. The virtual clock's today is 2025-12-13 in China.
class SafetySbusScreenTest : public ScreenRoadTest {
protected:
    static constexpr const char* kToday = "2025-12-13";
    static constexpr const char* kWholeDay = "2025-12-12";
    static constexpr const char* kEmptyDay = "2025-12-11";
    static constexpr const char* kTomorrow = "2025-12-14";

    void SetUp() override
    {
        ScreenRoadTest::SetUp();
        platform::Screen::main().reset();
        signIn("bus-token", "parent-1", platform::Json::array({child("student-1", "王小明", "class-1")}));
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        platform::ui::ScreenRegistry::shared().clear();
        vq::registerBusScreens();
        vq::registerCoreScreens();
        platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationSafebusNotice,
            [this](const platform::Notification&) { ++busNotices; }, this);
    }

    void TearDown() override
    {
        platform::ui::ScreenRegistry::shared().clear();
        ScreenRoadTest::TearDown();
    }

    std::shared_ptr<vq::SafetySbusViewController> instantiateBus() const
    {
        return platform::ui::ScreenRegistry::shared().instantiateInitial<vq::SafetySbusViewController>(vq::kStoryboardSafetyBus);
    }

    // As the mine tab does it: pushed onto the tab's navigation stack.
    std::shared_ptr<vq::SafetySbusViewController> openFromMineTab()
    {
        mineRoot = platform::ui::ViewController::make();
        navigation = vq::MainNavigationViewController::make(mineRoot);
        window->setRootViewController(navigation);
        auto bus = instantiateBus();
        bus->setTitle(vq::kTextSafetyBusTitle);
        navigation->pushViewController(bus, false);
        settle();
        waitForDay(*bus, kToday);
        return bus;
    }

    // As the push intake does it: the root of a new navigation stack, presented.
    std::shared_ptr<vq::SafetySbusViewController> openFromPush()
    {
        auto bus = instantiateBus();
        bus->setIspush(vq::kBusIsPush);
        screen->present(vq::MainNavigationViewController::make(bus), false);
        settle();
        waitForDay(*bus, kToday);
        return bus;
    }

    bool waitForDay(const vq::SafetySbusViewController& bus, const std::string& day)
    {
        const bool shown = loop().runUntil([&] { return bus.shownDay() == day; });
        loop().runUntilIdle();
        return shown;
    }

    // A finger on the day's cell of the calendar page in view.
    void touchDay(vq::SafetySbusViewController& bus, const std::string& day)
    {
        auto view = bus.dayView(day);
        ASSERT_TRUE(view) << day << " is not on the page";
        view->didTouch();
    }

    // A finger swipes the calendar one page on (forward) or back.
    void swipeCalendar(vq::SafetySbusViewController& bus, bool forward)
    {
        auto pager = bus.calendarContentView();
        pager->layoutIfNeeded();
        pager->setContentOffset({forward ? pager->bounds().width() * 1.6 : pager->bounds().width() * 0.4, 0});
        loop().runUntilIdle();
    }

    // Runs until the month's plan has reached the screen.
    bool waitForPlan(const vq::SafetySbusViewController& bus, const std::string& month)
    {
        const bool loaded = loop().runUntil([&] { return bus.holidaymodel() && bus.holidaymodel()->date == month; });
        loop().runUntilIdle();
        return loaded;
    }

    // The month title over the opened-out calendar.
    static std::string menuTitle(const vq::SafetySbusViewController& bus)
    {
        auto label = std::dynamic_pointer_cast<platform::ui::Label>(bus.menuView()->centerItem());
        return label ? label->text() : std::string();
    }

    // The parts of the row the table shows.
    std::shared_ptr<platform::ui::TableViewCell> row(vq::SafetySbusViewController& bus)
    {
        auto table = bus.safeBusTableview();
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath({0, 0});
    }

    // A finger drags the timeline up to its foot, where the home slot is.
    void scrollToFoot(vq::SafetySbusViewController& bus)
    {
        auto table = bus.safeBusTableview();
        table->layoutIfNeeded();
        table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
        table->layoutIfNeeded();
    }

    std::size_t requestsFor(const char* path) { return stub().requestLog().entriesFor(path).size(); }

    std::shared_ptr<platform::ui::ViewController> mineRoot;
    std::shared_ptr<vq::MainNavigationViewController> navigation;
    int busNotices = 0;
};

}
