#pragma once

#include "attendance/records/CountAttendanceModel.h"
#include "attendance/records/DayModel.h"
#include "attendance/records/HolidayModel.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// One month of the attendance calendar as its screen shows it: the school's plan (which days are
// school days), the child's records, the days that carry a record (the calendar's dots) and the
// counts of the summary strip, filled from the server's answers or from the month caches. The
// calendar screen holds it and draws from it. Main thread only.
class AttendanceMonth {
public:
    // A record of a day the child came: signed in or signed out.
    static bool isPresent(const AttendanceModel& record);

    const CountAttendanceModel& counts() const { return m_countModel; }
    // The records in the server's order (`stateArr`), the days that ever carried one
    // (`eventsArr`: kept across months, as the phone client keeps them).
    const std::vector<AttendanceModel>& records() const { return m_stateArr; }
    const std::vector<std::string>& eventDays() const { return m_eventsArr; }

    // Another month is shown: its plan, records and counts start empty.
    void forgetMonth();
    // The screen appears again: records and their days start empty.
    void forgetRecords();
    void resetCounts() { m_countModel = CountAttendanceModel{}; }

    // The school's plan (none: every day of the month is a school day); the expected days follow it.
    void setPlan(const std::optional<HolidayModel>& plan, int daysInMonth);
    // Without any plan: every day of the month is expected, and the records are counted again.
    void expectEveryDay(int daysInMonth);
    // The month's records, counted.
    void setRecords(std::vector<AttendanceModel> records);
    // The month's cached plan and records; false, and nothing changed, without a cached plan.
    bool loadCached(const std::string& month);
    // The records' days become the days with a dot, each with its record's type.
    void markRecordDays();
    // A one-day leave the server took for `day` ("yyyy-MM-dd", shown as `shownDay`): a dot of its
    // own, a record among the others (newest day first, one per day) and one more day absent.
    void addLeave(const std::string& shownDay, const std::string& day);

    // The plan's status of a day ("yyyy-MM-dd"): a school day unless the plan says otherwise.
    std::string dayStatus(const std::string& dayKey) const;
    // The type of the record on a day (the calendar's display text of it); nothing on a day
    // without a record, an empty type where its type is not known.
    std::optional<std::string> eventOn(const std::string& displayDay) const;

private:
    void countRecords();

    CountAttendanceModel m_countModel;
    std::optional<HolidayModel> m_holidaymodel;
    std::vector<VacationModel> m_vacationArr;
    std::vector<AttendanceModel> m_stateArr;
    std::vector<std::string> m_eventsArr;
    std::map<std::string, std::string> m_eventsByDate;
};

}
