/*
 * Drives the leave screen against a stub server and checks its day grid, the choice of days by
 * tapping, the request that goes out and the month arithmetic behind the grid. The screen tests
 * start with openLeave, which reaches the screen through the December 2025 calendar and waits
 * until plans and records have taken effect, because they decide which days can be chosen. Cells
 * are addressed by position, so index turns a date into its place in vacationList. The dates fit a
 * today of 2025-12-13, a Saturday.
 */
#include "attendance/records/AskLeaveViewController.h"
#include "attendance/records/AttendanceColor.h"
#include "attendance/records/Tool.h"
#include "platform/ui/Button.h"
#include "tests/attendance/AttendanceScreenFixture.h"

#include <algorithm>

using platform::Json;

class AskLeaveScreenTest : public vqtest::AttendanceScreenTest {
protected:
    void openLeave()
    {
        openCalendar();
        ASSERT_TRUE(waitForMonth("2025-12"));
        calendar->attendanceButton()->sendActions(platform::ui::Control::TouchUpInside);
        tester->pumpUntilIdle();
        leave = std::dynamic_pointer_cast<vq::AskLeaveViewController>(navigation->topViewController());
        ASSERT_TRUE(leave);
        // Three plans and three months of records.
        ASSERT_TRUE(loop().runUntil([&] {
            // Four of each, not three: the calendar has already asked once for December's plan and
            // once for its records, and this screen adds its three months.
            return stub().requestLog().entriesFor(vq::kPathParentAttendances).size() >= 4
                && stub().requestLog().entriesFor(vq::kPathAttendanceVacations).size() >= 4;
        }));
        // The log counts requests, which says nothing about replies the screen has taken in. 20
        // December and 7 February are Saturdays that stop being selectable once their plans are
        // applied, so these two waits cover the first and the last month.
        ASSERT_TRUE(loop().runUntil([&] { return !leave->shouldSelectItem(index("2025-12-20")); }));
        ASSERT_TRUE(loop().runUntil([&] { return !leave->shouldSelectItem(index("2026-02-07")); }));
        tester->pumpUntilIdle();
    }

    // A day outside the grid gives vacationList().size(), one past the last cell, so callers must
    // pass a date the grid holds.
    std::size_t index(const std::string& day) const
    {
        const auto& days = leave->vacationList();
        return std::size_t(std::find(days.begin(), days.end(), day) - days.begin());
    }

    // Taps the later end first. After one tap the 19th stands as the start and the finish still
    // shows its prompt; the tap on the 16th, which is earlier, makes the screen swap the ends.
    void chooseRange()
    {
        leave->tapItem(index("2025-12-19"));
        EXPECT_EQ(leave->selectStartTime()->text(), "2025年12月19日");
        EXPECT_EQ(leave->selectFinishedTime()->text(), "选择时间");
        leave->tapItem(index("2025-12-16"));
    }

    std::shared_ptr<vq::AskLeaveViewController> leave;
};

TEST_F(AskLeaveScreenTest, TheGridRunsFromThisWeeksSundayToTheEndOfTheMonthAfterNext)
{
    openLeave();
    EXPECT_EQ(leave->title(), "请假");
    EXPECT_EQ(leave->monthKeys(), (std::vector<std::string>{"2025-12", "2026-01", "2026-02"}));
    // Today is Saturday the 13th, so its week began six days earlier, on Sunday the 7th. December
    // plus two months ends in February 2026, which has 28 days.
    EXPECT_EQ(leave->vacationList().front(), "2025-12-07");
    EXPECT_EQ(leave->vacationList().back(), "2026-02-28");
    // A cell's text has three forms: the word for today, the month's name on the first of a month,
    // and otherwise the plain day number.
    EXPECT_EQ(leave->arr()[index("2025-12-13")], "今天");
    EXPECT_EQ(leave->arr()[index("2026-01-01")], "1月");
    EXPECT_EQ(leave->arr()[index("2025-12-15")], "15");
    EXPECT_FALSE(leave->shouldSelectItem(index("2025-12-12")));  // past
    EXPECT_FALSE(leave->shouldSelectItem(index("2025-12-14")));  // Sunday
    EXPECT_FALSE(leave->shouldSelectItem(index("2025-12-13")));  // today, a Saturday
    EXPECT_TRUE(leave->shouldSelectItem(index("2025-12-15")));
    EXPECT_TRUE(leave->shouldSelectItem(index("2026-02-27")));
}

TEST_F(AskLeaveScreenTest, ARangeOfFreeDaysIsChosenByItsTwoEnds)
{
    openLeave();
    chooseRange();
    EXPECT_EQ(leave->selectStartTime()->text(), "2025年12月16日");
    EXPECT_EQ(leave->selectFinishedTime()->text(), "2025年12月19日");
    EXPECT_EQ(leave->selectedArr(), (std::vector<std::string>{"2025-12-16", "2025-12-17", "2025-12-18", "2025-12-19"}));
}

// The leave goes with or without a type; without one the request carries none and the server takes it.
class AskLeaveTypeTest : public AskLeaveScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AskLeaveTypeTest, ARangeSendsItsFreeDaysWithTheTypeOrWithoutOne)
{
    const bool typed = GetParam();
    openLeave();
    chooseRange();
    if (typed)
        leave->shijiaBtnClike(*leave->shijiaBtn());
    // The button's colour shows whether a type was picked, but it does not gate sending: the
    // untyped case goes on to send with the grey button.
    EXPECT_EQ(leave->sendAbsentBtn()->backgroundColor(), vq::attendanceColor(typed ? "#9dbf9a" : "#dcdcdc"));
    // Counted before sending, so the wait below ends on exactly one new request.
    const auto before = stub().requestLog().entriesFor(vq::kPathLeaveAttendance).size();
    leave->senderBtnClike();
    ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().entriesFor(vq::kPathLeaveAttendance).size() == before + 1; }));
    const auto sent = Json::parse(stub().requestLog().last(vq::kPathLeaveAttendance)->body);
    EXPECT_EQ(sent["attendances"], Json::array({"2025-12-16", "2025-12-17", "2025-12-18", "2025-12-19"}));
    if (typed)
        EXPECT_EQ(sent["leave_type"], "0");
    else
        EXPECT_TRUE(!sent.contains("leave_type") || sent["leave_type"].is_null()) << sent.dump();
    // A granted leave closes the screen and brings the calendar back, so the missing failure
    // overlay is checked after the reply was handled.
    ASSERT_TRUE(loop().runUntil([&] { return navigation->topViewController() == calendar; }));
    EXPECT_FALSE(showsOverlay("请假失败，请重试"));
}

// Bool() runs the test with false and true; the lambda gives the two runs readable names in place
// of numbers.
INSTANTIATE_TEST_SUITE_P(LeaveTypes, AskLeaveTypeTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& row) { return std::string(row.param ? "Typed" : "Untyped"); });

TEST_F(AskLeaveScreenTest, RestDaysInARangeAreLeftOutAndTheSameDayTwiceClearsTheChoice)
{
    openLeave();
    leave->tapItem(index("2025-12-19"));
    leave->tapItem(index("2025-12-22"));
    // The 19th is a Friday and the 22nd a Monday. The Saturday and Sunday between them are
    // dropped, so a range may hold fewer days than it spans.
    EXPECT_EQ(leave->selectedArr(), (std::vector<std::string>{"2025-12-19", "2025-12-22"}));
    leave->tapItem(index("2025-12-23"));  // a third tap starts again
    EXPECT_EQ(leave->selectedArr(), (std::vector<std::string>{"2025-12-23"}));
    // Tapping the one chosen day again empties the choice and brings both prompts back.
    leave->tapItem(index("2025-12-23"));
    EXPECT_TRUE(leave->selectedArr().empty());
    EXPECT_EQ(leave->selectStartTime()->text(), "选择时间");
    EXPECT_EQ(leave->selectFinishedTime()->text(), "选择时间");
}

TEST(ToolTable, MonthLengthsAndLeapYears)
{
    struct Row { int year; int month; int days; };
    // 1900 and 2000 cover the century rule: a year divisible by 100 is a leap year when 400
    // divides it too, so February has 28 days in 1900 and 29 in 2000.
    for (const auto& row : std::vector<Row>{{2016, 2, 29}, {2017, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2025, 4, 30},
             {2025, 12, 31}, {2026, 1, 31}, {2026, 11, 30}}) {
        EXPECT_EQ(vq::Tool::getDaysOfMonth(row.year, row.month), row.days) << row.year << "-" << row.month;
    }
    // Weekdays count from Sunday as 0, so Monday is 1.
    EXPECT_EQ(vq::Tool::getWeekOfFirstDayOfMonth(2025, 12), 1);  // a Monday
    EXPECT_EQ(vq::Tool::getWeekOfFirstDayOfMonth(2026, 2), 0);   // a Sunday
}

TEST_F(AskLeaveScreenTest, TheStoredMonthPairStepsIntoTheNextYear)
{
    openLeave();
    EXPECT_EQ(leave->year(), 2025);
    EXPECT_EQ(leave->month(), 12);
    // From month 12 the step must change both fields: the month wraps to 1 and the year goes up by
    // one.
    leave->next();
    EXPECT_EQ(leave->year(), 2026);
    EXPECT_EQ(leave->month(), 1);
}
