#pragma once

#include "attendance/bus/AttendanceBusTableViewCell.h"
#include "attendance/bus/AttendanceTimeModel.h"

#include <cstddef>
#include <vector>

namespace vq {

// The rules of the bus screen's single row: its height by the number of records, the
// home-confirmed records the screen adds, and which cell slot takes which record.
class SafetySbusRows {
public:
    using Records = std::vector<AttendanceTimeModel>;

    static double heightForRecordCount(std::size_t count);
    // One ("leave", "5") record, with nothing else set, after the list for each ("leave", "2").
    static void appendHomeRecords(Records& records);
    static AttendanceTimeModel homeRecord();
    // Marks the last record as the latest and hands every record of a known kind to its slot, in
    // list order (a later record of a kind replaces an earlier one).
    static void fillCell(AttendanceBusTableViewCell& cell, Records& records);
};

}
