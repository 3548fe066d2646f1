/*
 * Prepares a day's records for the single cell that shows them. appendHomeRecords has to run
 * before the height is asked for, because added records count towards it; fillCell then passes the
 * records to the cell by direction and type, and skips kinds it has no slot for.
 */
#include "attendance/bus/SafetySbusRows.h"

#include "attendance/bus/Keys.h"

#include <algorithm>

namespace vq {

double SafetySbusRows::heightForRecordCount(std::size_t count)
{
    if (count == 0)
        return 460;
    if (count == 1)
        return 640;
    if (count == 2)
        return 730;
    if (count <= 4)
        return 800;
    if (count == 5)
        return 830;
    return 900;
}

AttendanceTimeModel SafetySbusRows::homeRecord()
{
    AttendanceTimeModel record;
    record.enterOrleave = kBusLeave;
    record.attendance_type = kBusTypeHome;
    return record;
}

void SafetySbusRows::appendHomeRecords(Records& records)
{
    // The count is complete before the list grows, so the added records cannot disturb the
    // iteration.
    const auto alighted = std::count_if(records.begin(), records.end(),
        [](const AttendanceTimeModel& record) { return record.isKind(kBusLeave, kBusTypeAlight); });
    for (long i = 0; i < alighted; ++i)
        records.push_back(homeRecord());
}

void SafetySbusRows::fillCell(AttendanceBusTableViewCell& cell, Records& records)
{
    if (records.empty())
        return;
    // Set before the loop, since the setters receive the record and must see the mark; the early
    // return above keeps back() off an empty list.
    records.back().lastmodel = kBusLastModel;
    for (const auto& record : records) {
        if (record.isKind(kBusEnter, kBusTypeBoard))
            cell.setEnterUpModel(record);
        else if (record.isKind(kBusEnter, kBusTypeAlight))
            cell.setEnterdownModel(record);
        else if (record.isKind(kBusEnter, kBusTypeEntered))
            cell.setEnterModel(record);
        else if (record.isKind(kBusLeave, kBusTypeBoard))
            cell.setLeaveUpModel(record);
        else if (record.isKind(kBusLeave, kBusTypeAlight))
            cell.setLeaveDownModel(record);
        else if (record.isKind(kBusLeave, kBusTypeLeft))
            cell.setSafeLeaveModel(record);
        else if (record.isKind(kBusLeave, kBusTypeHome))
            cell.setSafeHomeModel(record);
    }
}

}
