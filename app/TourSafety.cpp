/*
 * Walks the bus screen, the same screen raised by a push message, and then the health screen. It
 * knows them by the texts they show and not by their classes, so the constants have to agree with
 * both the screens and the demo data. walkBus has to succeed before walkHealth starts, and a
 * return to the tab root lies between them. The arrival at home is really confirmed on the way,
 * which changes the record for the rest of the run.
 */
#include "app/TourSafety.h"

#include "app/Tour.h"
#include "app/TourChapters.h"
#include "core/Keys.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ScreenKeys.h"
#include "shell/TabBarViewController.h"

#include <algorithm>
#include <cstdio>

namespace vq {

namespace {

using platform::testing::ScreenTester;

constexpr const char* kBusTitle = "安全校车";
constexpr const char* kConfirmHome = "确认到家";
constexpr const char* kBackToToday = "回到今天";
// This text and the fever text below come from the demo data. They are the sign that a record has
// loaded, so a changed time or day count there has to be changed here too, or the waits run out.
constexpr const char* kBoarded = "上车时间：07:32";
constexpr const char* kFeverDays = "发热 8天";

// As the mine tab does it: the screen by its registered name, pushed onto the tab's stack.
bool openFromMineTab(const std::shared_ptr<AppDelegate>& delegate, platform::ui::ScreenKey key, const char* title)
{
    selectTab(delegate, kTourMineTab);
    auto tabs = std::dynamic_pointer_cast<TabBarViewController>(delegate->window()->rootViewController());
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->selectedViewController()) : nullptr;
    auto screen = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(key);
    if (!navigation || !screen) {
        std::fprintf(stderr, "%s cannot be opened from the mine tab\n", key.name());
        return false;
    }
    // Null keeps the title that the screen gives itself, as the health screen does. The title is
    // set before the push, so the navigation bar has it from the start.
    if (title)
        screen->setTitle(title);
    navigation->pushViewController(screen, true);
    Tour::settle();
    return true;
}

// The right item of the front navigation bar: the bus screen's calendar item.
bool tapCalendarItem(const std::shared_ptr<AppDelegate>& delegate)
{
    // Tries the bar's right views in order and stops at the first one that takes the tap. No
    // stack, no right views or no accepted tap all end in the same message and false.
    ScreenTester t{delegate->window()};
    auto tabs = std::dynamic_pointer_cast<TabBarViewController>(delegate->window()->rootViewController());
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->selectedViewController()) : nullptr;
    if (navigation)
        for (const auto& item : navigation->navigationBar()->rightViews())
            if (t.tap(item))
                return true;
    std::fprintf(stderr, "the calendar item cannot be tapped\n");
    return false;
}

bool walkBus(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    if (!openFromMineTab(delegate, kStoryboardSafetyBus, kBusTitle))
        return false;
    ScreenTester t{delegate->window()};
    // The boarding time shows that the day's record has arrived, where the screen being open would
    // prove nothing yet.
    if (!Tour::waitFor([&] { return t.shows(kBoarded); }))
        return false;
    Tour::settle();
    tour.shoot(delegate->window(), "安全校车：今天的校车记录");
    // The calendar item opens the week out to the month; the today button closes it again.
    if (!tapCalendarItem(delegate))
        return false;
    Tour::settle();
    tour.shoot(delegate->window(), "安全校车：展开月历");
    if (!t.tap(kBackToToday)) {
        std::fprintf(stderr, "the today button cannot be tapped\n");
        return false;
    }
    Tour::settle();
    // Going back to today may bring the record in anew, so the boarding time is waited for again
    // before the timeline is scrolled.
    if (!Tour::waitFor([&] { return t.shows(kBoarded); }))
        return false;
    // The home slot is at the foot of the timeline: scrolled into view as a finger would.
    if (auto table = t.findType<platform::ui::TableView>())
        table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
    // The offset above is the content's height less the table's: 900 in a table of 600 gives 300,
    // the very bottom. Content of 500 would give -100, which max raises to 0, so a short timeline
    // stays where it is.
    Tour::settle();
    if (!t.tap(kConfirmHome)) {
        std::fprintf(stderr, "the arrival-home button cannot be tapped\n");
        return false;
    }
    // The button's text going away is what counts as confirmed. The tap alone only shows that the
    // button could be reached.
    if (!Tour::waitFor([&] { return !t.shows(kConfirmHome); })) {
        std::fprintf(stderr, "the arrival home was not confirmed\n");
        return false;
    }
    Tour::settle();
    tour.shoot(delegate->window(), "安全校车：确认到家");
    // The bus screen has to be gone before the message arrives, or its boarding time would satisfy
    // the check below without the message having opened anything.
    returnToTabRoot(delegate);

    // A bus message delivered by the system raises the bus screen over whatever shows.
    delegate->receiveRemoteNotification(
        platform::Json{{"payload", {{"service_type", "7"}, {"operate_type", "1"}, {"summary_content", "李小明已下车"}}}}, false);
    Tour::settle();
    if (!Tour::waitFor([&] { return t.shows(kBoarded); }))
        return false;
    Tour::settle();
    tour.shoot(delegate->window(), "推送：校车消息打开安全校车");
    // Leaves the screen that the message raised, so that the health part starts from the tabs
    // again.
    if (!t.tapBack())
        return false;
    Tour::settle();
    return true;
}

bool walkHealth(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    if (!openFromMineTab(delegate, kScreenTemperature, nullptr))
        return false;
    ScreenTester t{delegate->window()};
    if (!Tour::waitFor([&] { return t.shows(kFeverDays); }))
        return false;
    Tour::settle();
    tour.shoot(delegate->window(), "健康：今日体温与历史曲线");
    return true;
}

}

bool walkSafety(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    // The comma runs the return to the tab root, drops its result and yields that of walkHealth.
    // Because of the && neither happens when the bus part has failed.
    return walkBus(delegate, tour) && (returnToTabRoot(delegate), walkHealth(delegate, tour));
}

}
