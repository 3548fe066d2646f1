/*
 * Tests how a day's bus records turn into the timeline row: the home records added to the list,
 * the row height for its length, and the slots, colours and confirm button of the filled cell.
 * Timeline cells are built by filledCell, which takes the steps in order: append home records,
 * build the cell, size it, fill it, lay it out. The results are then read back from the cell's
 * slots, labels and heights, so nothing has to be rendered.
 */
#include "attendance/bus/AttendanceBusTableViewCell.h"
#include "attendance/bus/Keys.h"
#include "attendance/bus/PretermitTableViewCell.h"
#include "attendance/bus/SafetySbusRows.h"
#include "kit/ColorHex.h"

#include <gtest/gtest.h>

namespace {

using vq::AttendanceBusTableViewCell;
using vq::AttendanceTimeModel;
using vq::SafetySbusRows;
using Slot = AttendanceBusTableViewCell::Slot;

AttendanceTimeModel busRecord(const char* half, const char* type, std::optional<std::string> time = "08:00")
{
    AttendanceTimeModel record;
    record.enterOrleave = half;
    record.attendance_type = type;
    record.attendance_time = std::move(time);
    return record;
}

platform::Color busHex(const char* text)
{
    return vq::colorWithHexString(text).value_or(platform::Color::clear());
}

// The list is taken by value because appendHomeRecords changes it. The appended records count
// towards the height: a single "leave" "2" becomes two records and the cell is 730 high, not 640.
std::shared_ptr<AttendanceBusTableViewCell> filledCell(SafetySbusRows::Records records)
{
    SafetySbusRows::appendHomeRecords(records);
    auto cell = AttendanceBusTableViewCell::initWithNibname(vq::kNibAttendanceBusCell);
    cell->setFrame({0, 0, 375, SafetySbusRows::heightForRecordCount(records.size())});
    SafetySbusRows::fillCell(*cell, records);
    cell->layoutIfNeeded();
    return cell;
}

// A slot counts as shown only if it is both unhidden and taller than zero, since a collapsed slot
// can keep its view visible. The result follows the Slot order, not the order of the records.
std::vector<Slot> shownSlots(const AttendanceBusTableViewCell& cell)
{
    std::vector<Slot> shown;
    for (int i = 0; i < AttendanceBusTableViewCell::SlotCount; ++i) {
        const auto& slot = cell.slot(Slot(i));
        if (!slot.view->isHidden() && slot.height > 0)
            shown.push_back(Slot(i));
    }
    return shown;
}

TEST(SafetySbusRowHeight, FollowsTheNumberOfRecords)
{
    // The height goes by steps and not evenly: 3 and 4 records share 800, and 6 and 9 both give
    // 900.
    const std::pair<std::size_t, double> rows[] = {{0, 460}, {1, 640}, {2, 730}, {3, 800}, {4, 800}, {5, 830}, {6, 900}, {9, 900}};
    for (const auto& [count, height] : rows)
        EXPECT_EQ(SafetySbusRows::heightForRecordCount(count), height) << count << " records";
}

TEST(SafetySbusRowRecords, EveryAlightingNearHomeGetsAHomeRecordAtTheEnd)
{
    // Two of the three records are "leave" "2", so two home records go to the end and the length
    // is 3 + 2 = 5, for a height of 830. The first three keep their places, and a home record
    // carries no time.
    SafetySbusRows::Records records{busRecord("leave", "2"), busRecord("enter", "1"), busRecord("leave", "2")};
    SafetySbusRows::appendHomeRecords(records);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_TRUE(records[3].isKind("leave", "5"));
    EXPECT_TRUE(records[4].isKind("leave", "5"));
    EXPECT_FALSE(records[4].attendance_time);
    EXPECT_EQ(SafetySbusRows::heightForRecordCount(records.size()), 830);

    SafetySbusRows::Records one{busRecord("leave", "2")};
    SafetySbusRows::appendHomeRecords(one);
    EXPECT_EQ(SafetySbusRows::heightForRecordCount(one.size()), 730);
}

struct CellRow {
    const char* name;
    SafetySbusRows::Records records;
    std::vector<Slot> shown;
    bool confirmSeen;
    bool homeReached;
};

class SafetySbusCellTable : public ::testing::TestWithParam<CellRow> {};

TEST_P(SafetySbusCellTable, SlotsHeightsAndTheConfirmButton)
{
    const auto& row = GetParam();
    auto cell = filledCell(row.records);
    EXPECT_EQ(shownSlots(*cell), row.shown);
    // The button can be out of sight by its hidden flag or by a zero width or height, so all three
    // are checked.
    const bool confirmSeen = !cell->confirmHomeButton()->isHidden() && cell->confirmWidth() > 0 && cell->confirmHeight() > 0;
    EXPECT_EQ(confirmSeen, row.confirmSeen);
    EXPECT_EQ(cell->homeLabel()->backgroundColor() == busHex(vq::kBusColorGreen), row.homeReached);
    EXPECT_EQ(cell->homeImageName() == vq::kImageHomeGrey, !row.homeReached);
}

// The button is expected where the last record is "enter" "3", "leave" "4" or "leave" "1", and
// home is reached where it is "leave" "2". The appended home record adds no slot to the list:
// WholeDay fills the cell with seven records and shows six slots.
INSTANTIATE_TEST_SUITE_P(Days, SafetySbusCellTable, ::testing::Values(
    CellRow{"BoardedOnly", {busRecord("enter", "1")}, {Slot::EnterUp}, false, false},
    CellRow{"Entered", {busRecord("enter", "1"), busRecord("enter", "2"), busRecord("enter", "3")},
        {Slot::EnterUp, Slot::EnterDown, Slot::Enter}, true, false},
    CellRow{"LeftTheKindergarten", {busRecord("enter", "3"), busRecord("leave", "4")}, {Slot::Enter, Slot::SafeLeave}, true, false},
    CellRow{"OnTheBusHome", {busRecord("leave", "4"), busRecord("leave", "1")}, {Slot::SafeLeave, Slot::LeaveUp}, true, false},
    CellRow{"OffNearHome", {busRecord("leave", "2")}, {Slot::LeaveDown}, false, true},
    CellRow{"WholeDay",
        {busRecord("enter", "1"), busRecord("enter", "2"), busRecord("enter", "3"), busRecord("leave", "4"),
            busRecord("leave", "1"), busRecord("leave", "2")},
        {Slot::EnterUp, Slot::EnterDown, Slot::Enter, Slot::SafeLeave, Slot::LeaveUp, Slot::LeaveDown}, false, true},
    CellRow{"UnknownKindShowsNowhere", {busRecord("leave", "7")}, {}, false, false},
    CellRow{"NoTimeCollapsesButStaysVisible", {busRecord("enter", "1", std::nullopt), busRecord("enter", "2")},
        {Slot::EnterDown}, false, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SafetySbusCell, TheOnlyRecordIsTheLatestAndLightsTheDeparture)
{
    auto cell = filledCell({busRecord("enter", "1", "07:32")});
    const auto& slot = cell->slot(Slot::EnterUp);
    EXPECT_EQ(slot.time->text(), "上车时间：07:32");
    EXPECT_EQ(slot.now->backgroundColor(), busHex(vq::kColorMorningNow));
    EXPECT_EQ(slot.now->cornerRadius(), 18);
    EXPECT_EQ(cell->goImageName(), vq::kImageDepartureGreen);
    EXPECT_EQ(cell->goLabel()->textColor(), busHex(vq::kColorDarkText));
    EXPECT_EQ(cell->babySafelabel()->textColor(), busHex(vq::kColorGreyText));
    EXPECT_EQ(cell->slot(Slot::EnterDown).height, 0);
    EXPECT_TRUE(cell->slot(Slot::EnterDown).view->isHidden());
}

TEST(SafetySbusCell, LeavingCollapsesTheWaitAndHighlightsInBlue)
{
    auto cell = filledCell({busRecord("enter", "3", "08:01"), busRecord("leave", "4", "16:30")});
    EXPECT_EQ(cell->witeEnterHeight(), 0);
    EXPECT_TRUE(cell->witeEnter()->isHidden());
    EXPECT_EQ(cell->witeLeaveHeight(), 0);
    EXPECT_TRUE(cell->witeLeave()->isHidden());
    EXPECT_EQ(cell->slot(Slot::SafeLeave).time->text(), "离园时间：16:30");
    EXPECT_EQ(cell->slot(Slot::SafeLeave).now->backgroundColor(), busHex(vq::kColorAfternoonNow));
    // The later leave record takes the highlight, so the enter slot must not keep the morning
    // colour.
    EXPECT_NE(cell->slot(Slot::Enter).now->backgroundColor(), busHex(vq::kColorMorningNow));
}

TEST(SafetySbusCell, ALaterRecordOfAKindReplacesTheEarlierOne)
{
    auto cell = filledCell({busRecord("enter", "1", "07:10"), busRecord("enter", "1", "07:40")});
    // Both records map to the EnterUp slot, and the second one in the list overwrites the text of
    // the first.
    EXPECT_EQ(cell->slot(Slot::EnterUp).time->text(), "上车时间：07:40");
}

TEST(SafetySbusCell, TheConfirmButtonCallsItsDelegate)
{
    struct Counter : vq::confirmHomeDelegate {
        int calls = 0;
        void confirmHome() override { ++calls; }
    };
    // The test holds the delegate for as long as the cell is used, and a count of one shows that a
    // single touch makes a single call.
    auto counter = std::make_shared<Counter>();
    auto cell = filledCell({busRecord("enter", "3")});
    cell->setDelegate(counter);
    cell->confirmHomeButton()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(counter->calls, 1);
}

TEST(SafetySbusCell, TheEmptyDayRowHasItsTwoBadges)
{
    auto cell = vq::PretermitTableViewCell::initWithNibname(vq::kNibPretermitCell);
    EXPECT_EQ(cell->enterLabel()->backgroundColor(), busHex(vq::kBusColorGreen));
    EXPECT_EQ(cell->leaveLabel()->backgroundColor(), busHex(vq::kColorBlue));
    EXPECT_EQ(cell->enterLabel()->cornerRadius(), 14);
    EXPECT_EQ(cell->leaveLabel()->cornerRadius(), 14);
}

}
