/*
 * Drives the calendar through its manager and checks date arithmetic, month and week pages, page
 * turns and delegate calls. The date helper is tested alone, while the other tests share a fixture
 * that joins one manager to a menu, a horizontal pager and a recording delegate. Setting a date
 * fills the pages and the title; some tests then move the content offset or touch a day. A turn
 * changes the date at once but reaches the delegate later, so the main loop or the clock has to
 * run before the counters are read.
 */
#include "attendance/calendar/ChinaTime.h"
#include "attendance/calendar/QZCalendarDayView.h"
#include "attendance/calendar/QZCalendarManager.h"
#include "attendance/calendar/QZCalendarMenuView.h"
#include "attendance/calendar/QZCalendarPageView.h"
#include "attendance/calendar/QZHorizontalCalendarView.h"
#include "attendance/calendar/QZVerticalCalendarView.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Label.h"
#include "tests/attendance/AttendanceRoadFixture.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

using platform::Date;
using vq::QZCalendarManager;

namespace {

// Noon by default keeps a date far from both midnights, so a test that is not about hours cannot
// slip into a neighbouring day.
Date chinaDay(int year, int month, int day, int hour = 12)
{
    return vq::chinatime::calendar().date(year, month, day, hour);
}

std::string key(Date date)
{
    return vq::chinatime::dayKey().string(date);
}

// Counts what the calendar tells its screen.
class RecordingDelegate : public vq::QZCalendarDelegate {
public:
    void calendarDidLoadNextPage(QZCalendarManager&) override { ++nextPages; }
    void calendarDidLoadPreviousPage(QZCalendarManager&) override { ++previousPages; }
    void calendarPrepareDayView(QZCalendarManager&, vq::QZCalendarDayView& day) override
    {
        ++prepared;
        day.status = "prepared";
    }
    // Keeps the day key rather than the date, so a test compares the day and need not know the
    // hour a cell carries.
    void calendarDidTouchDayView(QZCalendarManager&, vq::QZCalendarDayView& day) override { touched = key(day.date()); }

    int nextPages = 0;
    int previousPages = 0;
    int prepared = 0;
    std::string touched;
};

}

class QZCalendarTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        // The main screen is shared between tests and page sizes depend on it, so it is reset both
        // before and after each test.
        platform::Screen::main().reset();
        manager = QZCalendarManager::make();
        delegate = std::make_shared<RecordingDelegate>();
        manager->setDelegate(delegate);
        menu = vq::QZCalendarMenuView::make({0, 0, 200, 25});
        // Menu and pager hang on the same manager before any date is set, so one setDate fills
        // both.
        manager->setMenuView(menu);
        pager = vq::QZHorizontalCalendarView::make({0, 0, 375, vq::QZHorizontalCalendarView::pageHeight()});
        manager->setContentView(pager);
    }

    void TearDown() override
    {
        platform::Screen::main().reset();
        MainLoopTest::TearDown();
    }

    // Looked up afresh on each call, because a turn moves another page object into the centre.
    std::shared_ptr<vq::QZCalendarPageView> centre() const
    {
        return std::dynamic_pointer_cast<vq::QZCalendarPageView>(pager->centerView());
    }

    // Rows count from 0 at the top. A centre page must exist, so call it after setDate, with an
    // index below the number of rows shown: 0 to 5 for a month, only 0 in week mode.
    std::shared_ptr<vq::QZCalendarWeekView> row(int index) const
    {
        return std::dynamic_pointer_cast<vq::QZCalendarWeekView>(centre()->weekViews()[index]);
    }

    std::string menuTitle() const
    {
        return std::dynamic_pointer_cast<platform::ui::Label>(menu->centerItem())->text();
    }

    std::shared_ptr<QZCalendarManager> manager;
    std::shared_ptr<RecordingDelegate> delegate;
    std::shared_ptr<vq::QZCalendarMenuView> menu;
    std::shared_ptr<vq::QZHorizontalCalendarView> pager;
};

TEST(QZDateHelperTable, WeekRowsOfAMonthForEachFirstWeekday)
{
    // The first weekday counts from 1 for Sunday to 7 for Saturday. The rows must hold the days
    // before the 1st plus the month itself: August 2025 starts on a Friday, so from Sunday it
    // needs 5 + 31 = 36 cells, which is six rows.
    struct Row { int firstWeekday; int year; int month; int rows; std::string firstCell; };
    const std::vector<Row> rows = {
        {1, 2015, 2, 4, "2015-02-01"},   // 28 days from a Sunday
        {1, 2022, 12, 5, "2022-11-27"},  // its last day in week 53
        {1, 2024, 12, 5, "2024-12-01"},
        {1, 2025, 8, 6, "2025-07-27"},   // 31 days from a Friday
        {1, 2026, 1, 5, "2025-12-28"},   // across the new year
        {2, 2021, 2, 4, "2021-02-01"},   // 28 days from a Monday
        {2, 2025, 3, 6, "2025-02-24"},
        {2, 2025, 12, 5, "2025-12-01"},
        {7, 2025, 11, 5, "2025-11-01"},  // Saturday first
        {7, 2025, 8, 6, "2025-07-26"},
    };
    for (const auto& row : rows) {
        platform::Calendar calendar(vq::chinatime::zone());
        calendar.setFirstWeekday(row.firstWeekday);
        const vq::QZDateHelper helper(calendar);
        // The 15th makes the helper find the start of the month by itself instead of being handed
        // it.
        const auto date = chinaDay(row.year, row.month, 15);
        EXPECT_EQ(helper.numberOfWeeks(date), row.rows) << row.year << "-" << row.month << " from " << row.firstWeekday;
        EXPECT_EQ(key(helper.firstWeekDayOfMonth(date)), row.firstCell) << row.year << "-" << row.month;
    }
}

TEST(QZDateHelperTable, MonthEndsAndDaySteps)
{
    const vq::QZDateHelper helper;
    EXPECT_EQ(key(helper.lastDayOfMonth(chinaDay(2024, 2, 10))), "2024-02-29");
    EXPECT_EQ(key(helper.firstDayOfMonth(chinaDay(2025, 12, 31, 23))), "2025-12-01");
    // February 2025 has no 31st, so adding a month stops at its last day and does not run over
    // into March.
    EXPECT_EQ(key(helper.addToDateMonths(chinaDay(2025, 1, 31), 1)), "2025-02-28");
    // Comparison is by day, not by instant: 20:00 counts as equal to 01:00 of the same date.
    EXPECT_TRUE(helper.dateIsEqualOrBefore(chinaDay(2025, 12, 13, 20), chinaDay(2025, 12, 13, 1)));
    EXPECT_FALSE(helper.dateIsEqualOrAfter(chinaDay(2025, 12, 12), chinaDay(2025, 12, 13)));
}

TEST_F(QZCalendarTest, AMonthPageShowsSixRowsAndMarksOtherMonthDaysOnlyInItsOuterRows)
{
    manager->setDate(chinaDay(2025, 12, 13));
    ASSERT_TRUE(centre());
    EXPECT_EQ(centre()->numberOfWeeksDisplayed(), 6u);
    // December 2025 begins on a Monday and weeks start on Sunday, so a single November day leads
    // the first row.
    EXPECT_EQ(key(row(0)->dayViews()[0]->date()), "2025-11-30");
    EXPECT_TRUE(row(0)->dayViews()[0]->isFromAnotherMonth());
    EXPECT_FALSE(row(0)->dayViews()[1]->isFromAnotherMonth());
    // These rows run from 7 to 27 December, wholly inside the month.
    for (int i = 1; i <= 3; ++i)
        for (const auto& day : row(i)->dayViews())
            EXPECT_FALSE(day->isFromAnotherMonth());
    EXPECT_TRUE(row(5)->dayViews()[6]->isFromAnotherMonth());  // 2026-01-10
    EXPECT_EQ(row(5)->dayViews()[6]->textLabel()->text(), "10");
    // One setDate prepares every cell of the left, centre and right pages exactly once, 126 in
    // all, and the setup before it prepares none.
    EXPECT_EQ(delegate->prepared, 3 * 6 * 7);
    EXPECT_EQ(menuTitle(), "2025年12月");
}

TEST_F(QZCalendarTest, PagesAndCellsFollowTheScreenWidth)
{
    manager->setDate(chinaDay(2025, 12, 13));
    centre()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(centre()->frame().size.height, 360);
    // The 45 left out of the page height belongs to no week row, so each of the six rows is 52.5
    // high. The first starts at 50, not at the top.
    EXPECT_DOUBLE_EQ(centre()->weekViews()[0]->frame().size.height, (360.0 - 45) / 6);
    EXPECT_DOUBLE_EQ(centre()->weekViews()[0]->frame().origin.y, 50);
    row(0)->layoutIfNeeded();
    auto day = row(0)->dayViews()[3];
    day->layoutIfNeeded();
    // The circle takes its width from the column, about 47.1, which is less than the row height of
    // 52.5.
    EXPECT_NEAR(day->circleView()->frame().size.width, 330.0 / 7, 1e-9);
}

TEST_F(QZCalendarTest, SwipingForwardTurnsToTheNextMonthAndTellsTheScreenAfterwards)
{
    manager->setDate(chinaDay(2025, 12, 13));
    // Raw pointers are enough here, as they serve only to tell which page object ends up where.
    const auto left = pager->leftView().get();
    const auto middle = pager->centerView().get();
    const auto right = pager->rightView().get();
    // 600 lies past one and a half pages, 562.5, so this offset turns forward.
    pager->setContentOffset({375 * 1.6, 0});
    EXPECT_EQ(key(manager->date()), "2026-01-13");
    // The three pages are rotated, not rebuilt: the right one becomes the centre, the centre goes
    // left and the old left page is reused on the right.
    EXPECT_EQ(pager->centerView().get(), right);
    EXPECT_EQ(pager->leftView().get(), middle);
    EXPECT_EQ(pager->rightView().get(), left);
    EXPECT_EQ(menuTitle(), "2026年1月");
    // Date and title have already changed, but the delegate hears of the turn only when the main
    // loop runs.
    EXPECT_EQ(delegate->nextPages, 0);
    loop().pump();
    EXPECT_EQ(delegate->nextPages, 1);

    // 112.5 is below half a page, 187.5, so this turns back.
    pager->setContentOffset({375 * 0.3, 0});
    loop().pump();
    EXPECT_EQ(delegate->previousPages, 1);
    EXPECT_EQ(key(manager->date()), "2025-12-13");
}

TEST_F(QZCalendarTest, WeekModePagesByOneWeekAndShowsOneRow)
{
    manager->settings().weekModeEnabled = true;
    // Without reload the pages keep their month.
    manager->setDate(chinaDay(2025, 12, 10));
    EXPECT_EQ(centre()->numberOfWeeksDisplayed(), 1u);
    EXPECT_EQ(key(row(0)->dayViews()[0]->date()), "2025-12-07");
    // The date worked out for the next page and the one reached by the swipe below must be the
    // same, seven days on.
    EXPECT_EQ(key(manager->delegateManager().dateForNextPageWithCurrentDate(chinaDay(2025, 12, 10))), "2025-12-17");
    pager->setContentOffset({375 * 1.6, 0});
    EXPECT_EQ(key(manager->date()), "2025-12-17");

    manager->setDate(chinaDay(2025, 12, 31));
    // That week runs from 28 December to 3 January, so index 4 is the Thursday. Even a lone week
    // row marks days outside the month.
    EXPECT_TRUE(row(0)->dayViews()[4]->isFromAnotherMonth());  // 2026-01-01 in December's last week
    manager->settings().weekModeEnabled = false;
    // The pages go back to six rows through reload, with no new date set.
    manager->reload();
    EXPECT_EQ(centre()->numberOfWeeksDisplayed(), 6u);
}

TEST_F(QZCalendarTest, WithoutADelegateTheDefaultsStillWork)
{
    // Drops the recording delegate from the setup, so title, page mode and turning must come from
    // the manager's own defaults.
    manager->setDelegate({});
    manager->setDate(chinaDay(2025, 9, 5));
    EXPECT_EQ(menuTitle(), "2025年9月");
    EXPECT_EQ(pager->pageMode(), vq::kPageModeFull);
    pager->setContentOffset({375 * 1.6, 0});
    loop().pump();
    EXPECT_EQ(menuTitle(), "2025年10月");
}

TEST_F(QZCalendarTest, ATapOnADayReachesTheScreenWithItsDate)
{
    manager->setDate(chinaDay(2025, 12, 13));
    // The third row starts on 14 December, so index 3 is the 17th.
    row(2)->dayViews()[3]->didTouch();
    EXPECT_EQ(delegate->touched, "2025-12-17");
}

TEST_F(QZCalendarTest, TheVerticalPagerTurnsMonthsDownwardsAndTellsLater)
{
    auto vertical = vq::QZVerticalCalendarView::make({0, 0, 375, 400});
    // Replaces the fixture's pager on the manager. The centre and row helpers still read the
    // horizontal one, so this test looks at the vertical view directly.
    manager->setContentView(vertical);
    manager->setDate(chinaDay(2025, 12, 13));
    // The centre page rests one page height down, with the previous month above it.
    EXPECT_DOUBLE_EQ(vertical->contentOffset().y, 400);
    vertical->setContentOffset({0, 400 * 1.6});
    EXPECT_EQ(key(manager->date()), "2026-01-13");
    loop().pump();
    // Unlike the horizontal pager, pumping the loop is not enough here; the delegate is told only
    // once the clock has moved on.
    EXPECT_EQ(delegate->nextPages, 0);
    clock->advance(0.5);
    EXPECT_EQ(delegate->nextPages, 1);
}
