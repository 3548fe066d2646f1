// Every entry of the mine tab double-clicked in the desktop's window: the push's transition shows,
// so the second click, meant for the tab, reaches no screen. What the window shows afterwards is
// what one click shows.
#include "attendance/bus/BusScreens.h"
#include "attendance/devices/DevicesScreens.h"
#include "attendance/health/HealthScreens.h"
#include "attendance/records/AttendanceCalendarScreens.h"
#include "attendance/video/VideoScreens.h"
#include "classcircle/ClassCircleScreens.h"
#include "classcircle/familyactive/FamilyActiveScreens.h"
#include "contacts/contactbook/ContactBookScreens.h"
#include "contacts/discover/DiscoverScreens.h"
#include "platform/display/InputTranslator.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewAnimations.h"
#include "tests/account/MineTabFixture.h"
#include "tests/support/BrowserDisplay.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The desktop reports a double click's second press this long after the first.
constexpr double kDoubleClickGap = 0.15;

const std::vector<std::string> kEntries{"考勤", "家庭活动", "行为记录", "智能实验室", "视频监控", "成长档案", "园长信箱",
    "健康", "收藏", "会员业务", "安全校车"};

// What the window shows once it has settled: the stack, the screen in front (an alert or other
// presented screen included) and the views laid over the screens in the window itself (pop-ups
// and their dimming). The texts only explain a difference: lists fill in as their replies come.
struct Shown {
    std::size_t stackDepth = 0;
    std::string front;
    std::size_t windowViews = 0;
    std::vector<std::string> texts;

    bool operator==(const Shown& other) const
    {
        return stackDepth == other.stackDepth && front == other.front && windowViews == other.windowViews;
    }
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    out << "depth " << shown.stackDepth << ", front " << shown.front << ", window views " << shown.windowViews << ":";
    for (const auto& text : shown.texts)
        out << " [" << text << "]";
    return out;
}

class MineDoubleClick : public vqtest::MineTabTest {
protected:
    void SetUp() override
    {
        MineTabTest::SetUp();
        // Every screen the tab's entries open, as the client registers them.
        vq::registerBusScreens();
        vq::registerHealthScreens();
        vq::registerDeviceScreens();
        vq::registerVideoScreens();
        vq::registerContactBookScreens();
        vq::registerFamilyActiveScreens();
        vq::registerDiscoverScreens();
        vq::registerAttendanceCalendarScreens();
        vq::registerClassCircleScreens();
    }

    void TearDown() override
    {
        platform::ui::animations::setLive(false);
        MineTabTest::TearDown();
    }

    // Opens a fresh mine tab, clicks the entry `clicks` times at the desktop's pace and lets the
    // window settle.
    Shown clickEntry(const std::string& entry, int clicks)
    {
        platform::ui::animations::setLive(false);
        open();
        auto window = std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this());
        auto navigation = mine->navigationController();
        // The last entries lie below the window's edge until the list is scrolled to its end.
        if (!tester->find(entry)) {
            const auto& grid = mine->collectinView();
            grid->setContentOffset({0, grid->maximumContentOffset().y});
            tester->pumpUntilIdle();
        }
        const platform::Point point = pointOf(entry);
        platform::ui::animations::setLive(true);
        platform::display::InputTranslator input(window);
        for (int click = 0; click < clicks; ++click) {
            if (click > 0) {
                clock->advance(kDoubleClickGap);
                loop().pump();
            }
            input.buttonDown(point);
            input.buttonUp(point);
        }
        settle();
        // A list opens with a loading overlay that goes once the stand-in's reply is in.
        const auto loading = [&] { return !tester->findAllOfType<platform::ui::ProgressHUD>().empty(); };
        for (int round = 0; round < 40 && loading(); ++round) {
            loop().runUntil([&] { return !loading(); }, 0.25);
            settle();
        }
        Shown shown;
        shown.stackDepth = navigation->viewControllers().size();
        const auto presented = window->topPresentedViewController();
        shown.front = presented == navigation ? tester->topScreenName() : presented->className();
        shown.texts = tester->visibleTexts();
        for (const auto& view : window->subviews())
            shown.windowViews += view->isHidden() || view->alpha() == 0 ? 0 : 1;
        return shown;
    }

    platform::Point pointOf(const std::string& entry) const
    {
        auto label = tester->find(entry);
        EXPECT_TRUE(label) << entry;
        return label ? label->convertRect(label->bounds(), nullptr).center() : platform::Point{-1, -1};
    }
};

TEST_F(MineDoubleClick, EveryEntryShowsItsScreenAloneWhenDoubleClicked)
{
    ASSERT_TRUE(vqtest::useBrowserDisplay());
    for (const auto& entry : kEntries) {
        const Shown once = clickEntry(entry, 1);
        EXPECT_EQ(once.stackDepth, 2u) << entry << " opens its screen: " << once;
        EXPECT_EQ(clickEntry(entry, 2), once) << entry;
    }
}

}
