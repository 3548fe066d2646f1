/*
 * Holds the state of one calendar month and derives its summary counts and day marks. A plan and
 * records come in from replies or from the caches, and the present and absent counts are
 * recomputed whenever a record list is set. Day marks are not: markRecordDays has to run after the
 * records change, before eventOn is asked. The counts are kept as decimal text.
 */
#include "attendance/records/AttendanceMonth.h"

#include "attendance/records/Keys.h"
#include "core/util/LeadingInteger.h"

#include <algorithm>
#include <functional>

namespace vq {

namespace {

bool isAbsence(const AttendanceModel& record)
{
    const auto type = record.attendance_type.value_or("");
    return type == kAttTypeLeave || type == kAttTypeAbsent;
}

std::string schoolDays(const std::vector<VacationModel>& vacations)
{
    return std::to_string(std::count_if(vacations.begin(), vacations.end(),
        [](const VacationModel& day) { return day.status.value_or("") == kAttPlanSchoolDay; }));
}

}

bool AttendanceMonth::isPresent(const AttendanceModel& record)
{
    const auto type = record.attendance_type.value_or("");
    return type == kAttTypeSignedIn || type == kAttTypeSignedOut;
}

// The marked days and their types stay, so days of a month shown earlier keep their marks until
// forgetRecords.
void AttendanceMonth::forgetMonth()
{
    m_stateArr.clear();
    m_vacationArr.clear();
    m_holidaymodel.reset();
    resetCounts();
}

void AttendanceMonth::forgetRecords()
{
    m_stateArr.clear();
    m_eventsArr.clear();
}

void AttendanceMonth::setPlan(const std::optional<HolidayModel>& plan, int daysInMonth)
{
    m_holidaymodel = plan;
    m_vacationArr = plan ? plan->vacations : std::vector<VacationModel>{};
    // A plan that lists no days counts like no plan, so a 30-day month expects "30"; otherwise
    // only days with school-day status are counted.
    m_countModel.yingdao = m_vacationArr.empty() ? std::to_string(daysInMonth) : schoolDays(m_vacationArr);
}

void AttendanceMonth::expectEveryDay(int daysInMonth)
{
    m_countModel.yingdao = std::to_string(daysInMonth);
    countRecords();
}

void AttendanceMonth::setRecords(std::vector<AttendanceModel> records)
{
    m_stateArr = std::move(records);
    countRecords();
}

bool AttendanceMonth::loadCached(const std::string& month)
{
    // The plan is looked up before any member changes, so a miss leaves the shown month intact. A
    // cached plan without cached records still succeeds, with an empty record list.
    const auto plans = HolidayModel::unarchive();
    if (!plans || !plans->count(month))
        return false;
    m_holidaymodel = plans->at(month);
    m_vacationArr = m_holidaymodel->vacations;
    const auto lists = DayModel::unarchive();
    m_stateArr = lists && lists->count(month) ? lists->at(month).dayArr : std::vector<AttendanceModel>{};
    countRecords();
    m_countModel.yingdao = schoolDays(m_vacationArr);
    return true;
}

void AttendanceMonth::markRecordDays()
{
    // Types are rebuilt from the current records alone, while the day list only grows. A day left
    // from another month therefore stays marked but has an empty type.
    m_eventsByDate.clear();
    for (const auto& record : m_stateArr) {
        if (!record.attendance_day)
            continue;
        if (std::find(m_eventsArr.begin(), m_eventsArr.end(), *record.attendance_day) == m_eventsArr.end())
            m_eventsArr.push_back(*record.attendance_day);
        m_eventsByDate[*record.attendance_day] = record.attendance_type.value_or("");
    }
}

void AttendanceMonth::addLeave(const std::string& shownDay, const std::string& day)
{
    if (std::find(m_eventsArr.begin(), m_eventsArr.end(), shownDay) == m_eventsArr.end())
        m_eventsArr.push_back(shownDay);
    m_eventsByDate[shownDay] = kAttTypeLeave;
    AttendanceModel leave;
    leave.attendance_day = shownDay;
    leave.attendance_day2 = day;
    leave.attendance_type = kAttTypeLeave;
    m_stateArr.push_back(leave);
    // The map orders by "yyyy-MM-dd" text, newest first, and keeps the last record put in for a
    // day. The leave was appended last, so it replaces a record of its own day; records of the
    // 10th and 8th with a leave on the 9th come out as 10, 9, 8.
    std::map<std::string, AttendanceModel, std::greater<>> byDay;
    for (const auto& record : m_stateArr)
        byDay[record.attendance_day2.value_or("")] = record;
    m_stateArr.clear();
    for (auto& [key, record] : byDay)
        m_stateArr.push_back(record);
    m_countModel.absent = std::to_string(leadingInteger(m_countModel.absent) + 1);
}

std::string AttendanceMonth::dayStatus(const std::string& dayKey) const
{
    std::string status = kAttPlanSchoolDay;
    // The plan's month and the entry's day are joined to match the full key, so a day must be
    // written with two digits. The loop runs on after a match: the last entry for a day decides.
    for (const auto& vacation : m_vacationArr)
        if (m_holidaymodel && m_holidaymodel->date.value_or("") + "-" + vacation.day.value_or("") == dayKey)
            status = vacation.status.value_or("");
    return status;
}

std::optional<std::string> AttendanceMonth::eventOn(const std::string& displayDay) const
{
    if (std::find(m_eventsArr.begin(), m_eventsArr.end(), displayDay) == m_eventsArr.end())
        return std::nullopt;
    const auto found = m_eventsByDate.find(displayDay);
    // Marked, but not among the current records: the empty text keeps this apart from a day with
    // no mark.
    return found == m_eventsByDate.end() ? std::string() : found->second;
}

void AttendanceMonth::countRecords()
{
    m_countModel.yidao = std::to_string(std::count_if(m_stateArr.begin(), m_stateArr.end(), isPresent));
    m_countModel.absent = std::to_string(std::count_if(m_stateArr.begin(), m_stateArr.end(), isAbsence));
}

}
