/*
 * Runs the calendar screen end to end against a stub server: day taps, the leave popup, the
 * month's dots, counts and record list, paging, the archive and the photo viewer. Tests mostly
 * open the screen with openCalendar and wait for December 2025, then act through the screen's own
 * handlers or simulated touches. Two kinds of waiting alternate: pumpUntilIdle lets the interface
 * settle, while loop().runUntil waits for a server reply to show its effect. Several tests hold a
 * reply back to check that it changes just the month and day it belongs to.
 */
#include "attendance/records/AskLeavePopView.h"
#include "attendance/records/AttendanceColor.h"
#include "attendance/records/AttendanceDayRules.h"
#include "attendance/records/AttendanceImageViewController.h"
#include "attendance/records/AttendanceTableViewCell.h"
#include "attendance/records/DayModel.h"
#include "attendance/records/HolidayModel.h"
#include "platform/graphics/Image.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "shell/ScreenKeys.h"
#include "tests/attendance/AttendanceScreenFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using platform::Json;
using vq::AttendanceDayTap;

class CaleadarScreenTest : public vqtest::AttendanceScreenTest {
protected:
    platform::Color dotColor(int day) const
    {
        return dayCell(2025, 12, day)->dotView()->backgroundColor();
    }

    static platform::Color hex(const char* text) { return vq::attendanceColor(text); }

    // Pumping settles the interface but does not wait for the leave's reply, so callers that need
    // the outcome go on to wait for a count or an overlay.
    void tapOk()
    {
        calendar->askPopView()->okBtnCLike();
        tester->pumpUntilIdle();
    }
};

TEST(AttendanceDayTapTable, DayStatusAndEventDecideWhatATapDoes)
{
    // day is the distance from today, 0 for today and below 0 for the past; months is the distance
    // between the two months. messages lists the texts in the order they are shown.
    struct Row { const char* status; const char* event; int day; int months; bool popup; std::vector<std::string> messages; };
    // The popup needs a school day, no event, a day not in the past and at most two months ahead.
    // The row {"2", "3"} breaks two rules and gets both texts, the event's first. Two cases do
    // nothing at all: a day marked absent, and today when it is a rest day. Status "5" is handled
    // like a rest day.
    const std::vector<Row> rows = {
        {"0", vq::kNoEvent, 0, 0, true, {}},                                  // today, school day
        {"0", vq::kNoEvent, 1, 2, true, {}},                                  // the month after next
        {"0", vq::kNoEvent, 1, 3, false, {"您只能请3个月内的假期"}},
        {"0", vq::kNoEvent, -1, 0, false, {"不能选择今天以前的日期"}},
        {"0", "1", 0, 0, false, {"已经入园，不能再请假了"}},
        {"0", "2", 0, 0, false, {"已经入园，不能再请假了"}},
        {"0", "3", 1, 0, false, {"已经请过假了"}},
        {"1", vq::kNoEvent, 1, 0, false, {"不能选择休假日期"}},
        {"2", "3", 1, 1, false, {"已经请过假了", "不能选择休假日期"}},
        {"0", "0", 1, 0, false, {}},                                          // a day marked absent
        {"1", vq::kNoEvent, 0, 0, false, {}},                                 // today as a rest day
        {"5", vq::kNoEvent, 1, 0, false, {"不能选择休假日期"}},
    };
    for (const auto& row : rows) {
        const AttendanceDayTap tap = vq::attendanceDayTap(row.status, row.event, row.day, row.months);
        EXPECT_EQ(tap.opensPopup, row.popup) << row.status << "/" << row.event << "/" << row.day << "/" << row.months;
        EXPECT_EQ(tap.messages, row.messages) << row.status << "/" << row.event << "/" << row.day << "/" << row.months;
    }
}

TEST_F(CaleadarScreenTest, TheMonthShowsEveryStatusTheCountsAndTheRecords)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    // December 2025 has 23 weekdays and the 1st is a holiday, which leaves 22. The other two
    // counts, 4 and 3, add up to the seven records in stateArr; the 3 takes in leave days as well
    // as days not signed in.
    EXPECT_EQ(calendar->attendanceView()->yingdaoLabel()->text(), "22");
    EXPECT_EQ(calendar->attendanceView()->yidaoLabel()->text(), "4");
    EXPECT_EQ(calendar->attendanceView()->absentLabel()->text(), "3");
    EXPECT_EQ(dotColor(2), hex("#87AC67"));
    EXPECT_EQ(dotColor(4), hex("#EF7474"));
    EXPECT_EQ(dotColor(5), hex("#F6B300"));
    EXPECT_FALSE(dayCell(2025, 12, 2)->dotView()->isHidden());
    // The 15th is a school day without a record, so its dot stays hidden and its colour means
    // nothing.
    EXPECT_TRUE(dayCell(2025, 12, 15)->dotView()->isHidden());
    EXPECT_EQ(dayCell(2025, 12, 6)->textLabel()->textColor(), hex("#bababa"));
    EXPECT_EQ(dayCell(2025, 12, 13)->textLabel()->text(), "今天");
    EXPECT_EQ(calendar->stateArr().size(), 7u);
    EXPECT_EQ(calendar->menuView()->scrollView()->isScrollEnabled(), false);
    // On this screen size today's month needs no button in the bar.
    EXPECT_TRUE(calendar->navigationItem().rightBarButtonItems().empty());
}

TEST_F(CaleadarScreenTest, OnAPhoneUnder568PointsTheLeaveItemStaysInTodaysMonth)
{
    // Set before the calendar opens, because the leave item is put in place when the screen is
    // built.
    platform::Screen::main().setSize({320, 480});
    // The items are buttons of their own, each showing its title.
    const auto buttons = [this] {
        // Read from the navigation item on each call, so the checks before and after the pop see
        // the current items. An item whose view is not a button gives a null here and an empty
        // title below.
        std::vector<std::shared_ptr<platform::ui::Button>> shown;
        for (const auto& item : calendar->navigationItem().rightBarButtonItems())
            shown.push_back(std::dynamic_pointer_cast<platform::ui::Button>(item->customView()));
        return shown;
    };
    const auto titles = [&buttons] {
        std::vector<std::string> shown;
        for (const auto& button : buttons())
            shown.push_back(button ? button->currentTitle() : std::string());
        return shown;
    };
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    ASSERT_EQ(titles(), std::vector<std::string>{"请假"}) << "today's month keeps the item the screen was built with";

    // The item asks for leave; back on the calendar it is still there.
    ASSERT_TRUE(tester->tap(buttons().front()));
    tester->pumpUntilIdle();
    // Leaving the calendar proves that the tap reached the button's action; the title alone would
    // not show that.
    ASSERT_NE(navigation->topViewController(), calendar);
    navigation->popViewController(false);
    tester->pumpUntilIdle();
    EXPECT_EQ(titles(), std::vector<std::string>{"请假"});
}

// The last label in the tree showing the text (the newest screen's).
std::shared_ptr<platform::ui::Label> labelShowing(const std::shared_ptr<platform::ui::View>& view, const std::string& text)
{
    std::shared_ptr<platform::ui::Label> found;
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(view); label && label->text() == text)
        found = label;
    // The walk does not stop at a match: a hit in a later subview overwrites an earlier one. That
    // is what makes the result the last label in the tree.
    for (const auto& subview : view->subviews()) {
        if (auto inside = labelShowing(subview, text))
            found = inside;
    }
    return found;
}

// Runs of inked pixel rows, top to bottom, of a view drawn alone within its bounds at scale 2.
std::vector<std::pair<int, int>> inkedBands(platform::ui::View& view)
{
    const auto image = platform::ViewRenderer::render(view, 2);
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        bool inked = false;
        // One pixel is enough to mark the row, so the scan stops there. The alpha limit of 0.3
        // leaves out the faint edges of smoothed glyphs, which could otherwise join two lines of
        // text.
        for (int x = 0; x < image->pixelWidth() && !inked; ++x)
            inked = image->pixel(x, y).alpha > 0.3;
        if (!inked)
            continue;
        // A row right below the last band extends it, and any gap starts a new one. Inked rows 4,
        // 5, 6, 20 and 21 become {4, 6} and {20, 21}.
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.push_back({y, y});
    }
    return bands;
}

TEST_F(CaleadarScreenTest, BothLinesOfTheLeaveHintShowOnEveryScreenSize)
{
    for (const platform::Size screen : {platform::Size{320, 480}, platform::Size{320, 568}, platform::Size{375, 667},
             platform::Size{414, 736}}) {
        SCOPED_TRACE(std::to_string(int(screen.width)) + "x" + std::to_string(int(screen.height)));
        // The size has to be in place before openCalendar, since the screen lays itself out for
        // it.
        platform::Screen::main().setSize(screen);
        openCalendar();
        const auto hint = labelShowing(window, vq::kAttTextLeaveHint);
        ASSERT_TRUE(hint);
        const auto bands = inkedBands(*hint);
        ASSERT_EQ(bands.size(), 2u) << "two lines of text";
        // Lines of the same glyphs ink as many rows unless the frame cuts one.
        EXPECT_NEAR(bands.back().second - bands.back().first, bands.front().second - bands.front().first, 2)
            << "both lines' glyphs are whole";
        // The old screen is popped and released, so the next round builds a new one for its own
        // size and labelShowing cannot find the old hint.
        navigation->popViewController(false);
        tester->pumpUntilIdle();
        calendar.reset();
    }
}

TEST_F(CaleadarScreenTest, AScreenshotOfTheMonthHasTheScreenSizeAndInk)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    const auto file = root / "attendance-month.png";
    ASSERT_TRUE(tester->snapshot(file.string()));
    const auto image = platform::Image::fromFile(file.string());
    ASSERT_TRUE(image);
    // A 375 by 667 point screen drawn at scale 2 gives 750 by 1334 pixels.
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 1334);
    // The calendar's rows and the summary strip carry ink: dark numbers, green, red and yellow dots.
    int dark = 0;
    int coloured = 0;
    // Starts at pixel 128, which is 64 points, so the navigation bar's ink is not counted. Steps
    // of two look at one pixel in four, and the limits below count these samples.
    for (int y = 128; y < 1334; y += 2)
        for (int x = 0; x < 750; x += 2) {
            const auto c = image->pixel(x, y);
            if (c.red < 0.3 && c.green < 0.3 && c.blue < 0.3)
                ++dark;
            // Grey has equal channels, so a gap above 0.2 between neighbouring channels marks a
            // real colour whatever its brightness.
            if (std::abs(c.red - c.green) > 0.2 || std::abs(c.green - c.blue) > 0.2)
                ++coloured;
        }
    EXPECT_GT(dark, 500);
    EXPECT_GT(coloured, 200);
}

TEST_F(CaleadarScreenTest, ALeaveFromThePopupSendsTheTappedDayEvenOnAPhoneInAnotherZone)
{
    // Declared before the screen opens, so that opening, tapping and sending all happen in the
    // other zone. Midnight of the 15th in China is still the 14th there, so a date formatted in
    // the device's zone would send the wrong day.
    vqtest::DeviceZone zone("America/Los_Angeles");
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    calendar->calendarDidTouchDayView(*calendar->calendarManager(), *dayCell(2025, 12, 15));
    tester->pumpUntilIdle();
    EXPECT_FALSE(calendar->askPopView()->isHidden());
    EXPECT_EQ(calendar->askPopView()->askTimeLabel()->text(), "2025年12月15日");
    calendar->askPopView()->segment()->setSelectedSegmentIndex(1);
    // The popup's choice reaches the screen through this event. Segment 1 gives type "0": the code
    // sent is not the segment's index.
    calendar->askPopView()->segment()->sendActions(platform::ui::Control::ValueChanged);
    EXPECT_EQ(calendar->askType(), "0");
    tapOk();
    // The count goes from 3 to 4 when the granted leave is applied, which makes it a sign that the
    // reply was handled and not merely sent.
    ASSERT_TRUE(loop().runUntil([&] { return calendar->countModel().absent == "4"; }));
    const auto sent = Json::parse(stub().requestLog().last(vq::kPathLeaveAttendance)->body);
    EXPECT_EQ(sent["attendances"], Json::array({"2025-12-15"}));
    EXPECT_EQ(sent["leave_type"], "0");
    EXPECT_EQ(sent["user_name"], "李小明");
    tester->pumpUntilIdle();
    // The new record is put into the list without leaving the screen. It comes first because the
    // 15th is later than the last record, the 10th.
    EXPECT_EQ(calendar->stateArr().front().attendance_day2, "2025-12-15");
    EXPECT_EQ(dotColor(15), hex("#F6B300"));
    EXPECT_TRUE(calendar->askPopView()->isHidden());
}

TEST_F(CaleadarScreenTest, TheDayMarkedAfterALeaveIsTheDayAskedFor)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    calendar->calendarDidTouchDayView(*calendar->calendarManager(), *dayCell(2025, 12, 15));
    tapOk();
    // Another day's popup opens before the reply comes.
    calendar->calendarDidTouchDayView(*calendar->calendarManager(), *dayCell(2025, 12, 16));
    ASSERT_TRUE(loop().runUntil([&] { return calendar->countModel().absent == "4"; }));
    tester->pumpUntilIdle();
    EXPECT_EQ(dotColor(15), hex("#F6B300"));
    EXPECT_TRUE(dayCell(2025, 12, 16)->dotView()->isHidden());
}

TEST_F(CaleadarScreenTest, AFailedLeaveShowsTheServersText)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    // Forced before the tap, so the request cannot reach the stub's normal answer first.
    stub().forceReply(vq::kPathLeaveAttendance, forced(R"({"return_code":"1","error_code":"7","error_msg":"请假名额已满"})"));
    calendar->calendarDidTouchDayView(*calendar->calendarManager(), *dayCell(2025, 12, 15));
    tapOk();
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay("请假名额已满"); }));
    // A refused leave must not be counted, so the number stays at the month's own 3.
    EXPECT_EQ(calendar->countModel().absent, "3");
}

TEST_F(CaleadarScreenTest, TapsThatCannotAskLeaveSayWhy)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    // The 12th is yesterday and the 20th is a Saturday, so each tap breaks one rule and shows one
    // text.
    calendar->calendarDidTouchDayView(*calendar->calendarManager(), *dayCell(2025, 12, 12));
    EXPECT_TRUE(showsOverlay("不能选择今天以前的日期"));
    calendar->calendarDidTouchDayView(*calendar->calendarManager(), *dayCell(2025, 12, 20));
    EXPECT_TRUE(showsOverlay("不能选择休假日期"));
    EXPECT_TRUE(calendar->askPopView()->isHidden());
}

TEST_F(CaleadarScreenTest, ALateReplyForAMonthNoLongerShownIsDropped)
{
    // December's answers are held back until January's have come.
    for (const char* path : {vq::kPathAttendanceVacations, vq::kPathParentAttendances}) {
        // The two paths answer in different shapes: records are an object keyed by day and plans
        // an array. The record for 22 December is in no other answer, so it would stand out in the
        // list if the late reply were applied.
        auto held = forced(envelope(std::string(path) == vq::kPathParentAttendances
            ? R"({"2025-12-22":[{"_id":"late","attendance_day":"2025-12-22","attendance_type":"1"}]})" : "[]"));
        held.delaySeconds = 1.0;
        stub().forceReply(path, held);
    }
    calendar = platform::ui::ScreenRegistry::shared().instantiateInitial<vq::CaleadarViewController>(vq::kScreenAttendance);
    navigation->pushViewController(calendar, false);
    // Both December requests must have reached the stub before the forced replies are cleared, or
    // they would get prompt normal answers and nothing would come late.
    ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().entriesFor(vq::kPathParentAttendances).size() == 1
                                          && stub().requestLog().entriesFor(vq::kPathAttendanceVacations).size() == 1; }));
    stub().clearForcedReplies();
    // Pages are 375 points wide and the shown month rests at one page, so 1.6 pages is past the
    // halfway point towards January.
    calendar->calendarContentView()->setContentOffset({375 * 1.6, 0});
    // Two answers for December and two for January. Dropped replies are counted too, so at four
    // the late ones have come and the checks below really test that they were ignored.
    ASSERT_TRUE(loop().runUntil([&] { return calendar->monthAnswers() == 4; }));
    tester->pumpUntilIdle();
    EXPECT_EQ(calendar->currentkey(), "2026-01");
    EXPECT_EQ(vq::userDefaultForKey(vq::kAttDefaultAttendanceMonth)->asText(), "2026-01");
    // January 2026 has 22 weekdays, one of them New Year's Day, which leaves 21.
    EXPECT_EQ(calendar->countModel().yingdao, "21");
    ASSERT_FALSE(calendar->stateArr().empty());
    for (const auto& record : calendar->stateArr())
        EXPECT_EQ(record.attendance_day2->substr(0, 7), "2026-01");
    // The year and month differ from today's: "今天" is offered.
    ASSERT_EQ(calendar->navigationItem().rightBarButtonItems().size(), 1u);
}

TEST_F(CaleadarScreenTest, TheSameMonthAYearAwayIsNotToday)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    // The month number is the same as today's and just the year differs, so a comparison by month
    // alone would take this page for today's. Setting the date does not count as paging, so the
    // handler is called by hand.
    calendar->calendarManager()->setDate(vq::chinatime::calendar().date(2026, 12, 13));
    calendar->calendarDidLoadNextPage(*calendar->calendarManager());
    EXPECT_EQ(calendar->navigationItem().rightBarButtonItems().size(), 1u);
    // Going back to today's month has to take the button away again.
    calendar->goToday();
    EXPECT_TRUE(calendar->navigationItem().rightBarButtonItems().empty());
}

TEST_F(CaleadarScreenTest, WithoutTheServerTheArchivedMonthShowsWithItsCounts)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    // The first visit filled the archive. The screen is then popped and released, so what the
    // second one shows cannot come from the first one's memory.
    navigation->popViewController(false);
    tester->pumpUntilIdle();
    calendar.reset();
    tester->pumpUntilIdle();
    stub().forceReply(vq::kPathAttendanceVacations, forced("", 500, "text/plain"));
    stub().forceReply(vq::kPathParentAttendances, forced("", 500, "text/plain"));
    openCalendar();
    // The cached month shows before any answer.
    EXPECT_EQ(calendar->stateArr().size(), 7u);
    // Failed answers count as well, and the new screen starts from zero, so two means that the
    // plan and the records have both failed.
    ASSERT_TRUE(loop().runUntil([&] { return calendar->monthAnswers() == 2; }));
    tester->pumpUntilIdle();
    // The counts come from the archived plan and records and must equal those of the first visit;
    // failures may not reset them.
    EXPECT_EQ(calendar->attendanceView()->yingdaoLabel()->text(), "22");
    EXPECT_EQ(calendar->attendanceView()->yidaoLabel()->text(), "4");
    EXPECT_EQ(calendar->attendanceView()->absentLabel()->text(), "3");
    EXPECT_EQ(dotColor(4), hex("#EF7474"));
}

// The record rows of a leave ("3") and of a day not signed in ("0"), each also drawn in a row
// that showed another record before: the text, its colour and the dot follow the record alone.
TEST_F(CaleadarScreenTest, LeaveAndNotSignedInRowsSayWhatTheDayWas)
{
    struct Row {
        // Null stands for a cell that is given no record first. Otherwise the type is set on the
        // cell beforehand, as happens when a list reuses its rows.
        const char* before;
        const char* type;
        const char* text;
        platform::Color textColour;
        platform::Color dot;
    };
    const platform::Color red = platform::Color::rgb(1, 0, 0);
    const Row rows[] = {
        {nullptr, "3", "请假", hex("#333333"), hex(vq::kAttColorLeave)},
        {"0", "3", "请假", hex("#333333"), hex(vq::kAttColorLeave)},
        {nullptr, "0", "未签到", red, red},
        {"3", "0", "未签到", red, red},
        {"0", "1", "出勤", hex("#333333"), hex(vq::kAttColorChosen)},
    };
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.before ? row.before : "-") + " then " + row.type);
        auto cell = std::dynamic_pointer_cast<vq::AttendanceTableViewCell>(
            calendar->cellForRowAtIndexPath(*calendar->attendanceListView(), platform::ui::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(cell);
        vq::AttendanceModel record;
        record.attendance_day = "2025年12月9日";
        if (row.before) {
            record.attendance_type = row.before;
            // Leaves the earlier record's text and colours on the cell. If setModel skipped a
            // property for some type, the old value would show through in the checks below.
            cell->setModel(record);
        }
        record.attendance_type = row.type;
        cell->setModel(record);
        EXPECT_EQ(cell->attendancelabel()->text(), row.text);
        EXPECT_EQ(cell->attendancelabel()->textColor(), row.textColour);
        EXPECT_EQ(cell->cicleView()->backgroundColor(), row.dot);
        // The row leaves out the year that attendance_day carries.
        EXPECT_EQ(cell->timeLAbel()->text(), "12月9日");
    }
    // The fixture month's own leave and absent days reach the list as such rows.
    int leaves = 0;
    int absent = 0;
    for (const auto& record : calendar->stateArr()) {
        leaves += record.attendance_type == "3";
        absent += record.attendance_type == "0";
    }
    // The same 3 as in the summary strip, which counts leave and absent days together.
    EXPECT_EQ(leaves + absent, 3);
}

TEST_F(CaleadarScreenTest, ARecordWithPhotosOpensTheViewerOnTheFirstPhoto)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    const auto& records = calendar->stateArr();
    // Found by date, so the test does not depend on where the record stands in the list.
    const auto withPhotos = std::find_if(records.begin(), records.end(), [](const vq::AttendanceModel& record) {
        return record.attendance_day2 == "2025-12-02";
    });
    ASSERT_NE(withPhotos, records.end());
    const int row = int(withPhotos - records.begin());
    auto cell = std::dynamic_pointer_cast<vq::AttendanceTableViewCell>(
        calendar->cellForRowAtIndexPath(*calendar->attendanceListView(), platform::ui::IndexPath::forRow(row, 0)));
    EXPECT_FALSE(cell->detailimage()->isHidden());
    EXPECT_EQ(cell->attendancelabel()->text(), "出勤");
    EXPECT_EQ(cell->timeLAbel()->text(), "12月2日");

    calendar->didSelectRowAtIndexPath(*calendar->attendanceListView(), platform::ui::IndexPath::forRow(row, 0));
    tester->pumpUntilIdle();
    auto viewer = std::dynamic_pointer_cast<vq::AttendanceImageViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->title(), "2025年12月2日");
    ASSERT_TRUE(viewer->browser());
    EXPECT_EQ(viewer->browser()->currentPhotoIndex(), 0u);
    ASSERT_EQ(viewer->browser()->photos().size(), 3u);
    const auto address = viewer->browser()->photos()[0]->url().value_or("");
    // rfind with position 0 tests for a prefix. The grant's value after the equals sign is left
    // open, and just the address before it is compared.
    EXPECT_EQ(address.rfind(stub().url("/attendance_photos/in-02a.jpg?grant="), 0), 0u) << "the address the records handed out";
    ASSERT_TRUE(loop().runUntil([&] { return viewer->browser()->photos()[0]->image() != nullptr; })) << "the photo shows";
    // The application clearing the flag leaves the viewer in attendance mode.
    vq::saveUserDefault(platform::Value(std::string()), vq::kAttDefaultPhotoBrowsing);
    EXPECT_TRUE(viewer->browser()->attendanceMode());
    // No save button in attendance mode, and the browser sits below the navigation bar.
    const auto& toolbar = viewer->browser()->toolbar();
    ASSERT_TRUE(toolbar);
    // Holds both when the button was not made and when it exists but sits in no view.
    EXPECT_FALSE(toolbar->saveImageBtn() && toolbar->saveImageBtn()->superview());
    EXPECT_DOUBLE_EQ(viewer->browser()->view()->frame().origin.y, 64);
    // The flag was cleared above, so it is set again; otherwise the empty value after the pop
    // would not show that closing the viewer clears it.
    vq::saveUserDefault(platform::Value(std::string("考勤")), vq::kAttDefaultPhotoBrowsing);
    navigation->popViewController(false);
    tester->pumpUntilIdle();
    EXPECT_EQ(vq::userDefaultForKey(vq::kAttDefaultPhotoBrowsing)->asText(), "");
}

TEST_F(CaleadarScreenTest, TheSummaryStripFoldsTheListUpOverAWeek)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    calendar->attendanceView()->handleSwipeUpFrom();
    tester->pumpUntilIdle();
    EXPECT_TRUE(calendar->calendarManager()->settings().weekModeEnabled);
    EXPECT_TRUE(calendar->askLeaveView()->isHidden());
    // In week mode the calendar takes less height, so the list moves up to this position and the
    // leave button area gives way to it.
    EXPECT_DOUBLE_EQ(calendar->attendanceListView()->frame().origin.y, 260);
    // A single tap on the strip undoes the fold, so both the mode and the leave view must come
    // back.
    calendar->attendanceView()->SingleTap();
    tester->pumpUntilIdle();
    EXPECT_FALSE(calendar->calendarManager()->settings().weekModeEnabled);
    EXPECT_FALSE(calendar->askLeaveView()->isHidden());
}

TEST_F(CaleadarScreenTest, OneSwipeOfTheFingerTurnsOneMonth)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    // Past half a page the pager turns under the finger, which goes on moving the same way.
    const struct { platform::testing::ScreenTester::Direction direction; const char* month; } swipes[] = {
        {platform::testing::ScreenTester::Direction::Left, "2026-01"},
        {platform::testing::ScreenTester::Direction::Left, "2026-02"},
        {platform::testing::ScreenTester::Direction::Right, "2026-01"},
    };
    for (const auto& swipe : swipes) {
        // 260 points is more than half of the 375-point page, so the turn happens during the drag.
        // The rest of the movement must not count towards a second turn.
        ASSERT_TRUE(tester->swipe(calendar->calendarContentView(), swipe.direction, 260));
        tester->pumpUntilIdle();
        EXPECT_EQ(calendar->currentkey(), swipe.month);
        EXPECT_EQ(vq::chinatime::monthKey().string(calendar->calendarManager()->date()), swipe.month);
        // After a turn the pager goes back to its middle page at 375, ready to move either way.
        EXPECT_DOUBLE_EQ(calendar->calendarContentView()->contentOffset().x, 375);
    }
}

TEST_F(CaleadarScreenTest, ALeaveGrantedAfterPagingAwayLeavesTheShownMonthAlone)
{
    openCalendar();
    ASSERT_TRUE(waitForMonth("2025-12"));
    // The leave's reply is held until January is shown: the test, not a time, orders them.
    vq::server::ForcedReply held;
    // The request stays open without a reply until another forced reply takes this one's place,
    // further down.
    held.neverAnswer = true;
    stub().forceReply(vq::kPathLeaveAttendance, held);
    calendar->calendarDidTouchDayView(*calendar->calendarManager(), *dayCell(2025, 12, 15));
    calendar->askPopView()->okBtnCLike();
    // January comes while December's leave is still on its way.
    calendar->calendarContentView()->setContentOffset({375 * 1.6, 0});
    // Two answers for each of the two months, so January is complete before its numbers are taken
    // as the reference.
    ASSERT_TRUE(loop().runUntil([&] { return calendar->monthAnswers() == 4; }));
    ASSERT_EQ(calendar->currentkey(), "2026-01");
    const auto january = calendar->stateArr().size();
    const auto absent = calendar->countModel().absent;
    // Makes sure the leave is still unanswered; had it been granted earlier, the reference numbers
    // could already include it.
    ASSERT_FALSE(showsOverlay("请假条发送成功"));
    // Releases the held request. The success text still appears, since the leave was granted, but
    // the December record must not enter January's list or its absent count.
    stub().forceReply(vq::kPathLeaveAttendance, forced(envelope("{}")));
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay("请假条发送成功"); }));
    tester->pumpUntilIdle();
    EXPECT_EQ(calendar->stateArr().size(), january);
    for (const auto& record : calendar->stateArr())
        EXPECT_EQ(record.attendance_day2->substr(0, 7), "2026-01");
    EXPECT_EQ(calendar->countModel().absent, absent);
}
