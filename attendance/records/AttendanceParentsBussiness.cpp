/*
 * Sends the parent's attendance requests and turns the replies into models. Both month readers go
 * the same way: check the shape of `data`, read it into a model, merge that into the cached map of
 * months, then call success. A reply of the wrong shape reaches failure with a fixed text and
 * leaves the cache alone. The leave request passes its reply through unread.
 */
#include "attendance/records/AttendanceParentsBussiness.h"

#include "attendance/calendar/ChinaTime.h"
#include "attendance/records/Keys.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestPaths.h"
#include "platform/foundation/Log.h"
#include "platform/json/JsonMapper.h"

#include <algorithm>

namespace vq {

namespace {

constexpr const char* kTextDamagedMonth = "考勤数据有误，请稍候再试";

// Only null and empty containers count as empty; an empty text or a number does not, and so fails
// the shape checks below.
bool isEmptyPayload(const RequestMethod::Reply& data)
{
    return data.is_null() || ((data.is_array() || data.is_object()) && data.empty());
}

// The pointer refers into the reply and is valid only as long as the reply is. Null means there is
// no `data` member, while a `data` that is null gives a pointer to it.
const RequestMethod::Reply* payloadOf(const RequestMethod::Reply& reply)
{
    if (!reply.is_object())
        return nullptr;
    const auto found = reply.find("data");
    return found == reply.end() ? nullptr : &*found;
}

// A key counts only when it is a real day of the month asked for ("yyyy-MM").
bool isDayOfMonth(const std::string& key, const std::string& month)
{
    // The three extra characters are the dash and a two-digit day: 7 for the month, 10 for the
    // key.
    if (key.size() != month.size() + 3 || key.compare(0, month.size(), month) != 0 || key[month.size()] != '-')
        return false;
    const auto date = chinatime::dayKey().date(key);
    // Writing the date back catches a parse that rolls over: a 31st in a 30-day month read as the
    // 1st of the next would not give the same text.
    return date && chinatime::dayKey().string(*date) == key;
}

void fail(const AttendanceParentsBussiness::Failure& failure)
{
    if (failure)
        failure(std::string(kTextDamagedMonth));
}

}

std::optional<HolidayModel> AttendanceParentsBussiness::holidayFromReply(const RequestMethod::Reply& reply)
{
    // Only the first element is read as the plan; further ones are ignored.
    const auto* data = payloadOf(reply);
    if (!data || !data->is_array() || data->empty() || !data->front().is_object())
        return std::nullopt;
    return platform::json::mapObject<HolidayModel>(data->front());
}

DayModel AttendanceParentsBussiness::dayModelFromReply(const RequestMethod::Reply& reply, const std::string& monthKey)
{
    DayModel month;
    const auto* data = payloadOf(reply);
    if (!data || !data->is_object())
        return month;
    std::vector<std::string> days;
    std::size_t foreign = 0;
    for (auto entry = data->begin(); entry != data->end(); ++entry) {
        if (isDayOfMonth(entry.key(), monthKey))
            days.push_back(entry.key());
        else
            ++foreign;
    }
    // Keys of other months or of no day at all would count toward the month's figures.
    if (foreign > 0)
        platform::Log::write("考勤 " + monthKey + " 的回复中有 " + std::to_string(foreign) + " 个日期不是该月的日子，已忽略");
    // With year, month and day at fixed width, descending text order is newest day first.
    std::sort(days.begin(), days.end(), std::greater<>());
    for (const auto& day : days) {
        const auto& records = data->at(day);
        // Later records of a day are corrections the parent does not see.
        if (!records.is_array() || records.empty() || !records.front().is_object())
            continue;
        auto record = platform::json::mapObject<AttendanceModel>(records.front());
        // The day as received is kept in attendance_day2, which sorts and compares as a key,
        // before attendance_day is replaced by the display text. Without a received day both stay
        // empty.
        record.attendance_day2 = platform::json::memberText(records.front(), "attendance_day");
        record.attendance_day = record.attendance_day2 ? chinatime::displayFromDayKey(*record.attendance_day2)
                                                       : std::nullopt;
        month.dayArr.push_back(std::move(record));
    }
    return month;
}

void AttendanceParentsBussiness::getAttendanceVacationListFromServerWithInterface(
    const AttendanceParentsInterface& interface, Success<std::optional<HolidayModel>> success, Failure failure)
{
    // The month is copied out because the handler needs it as the cache key and must not rely on
    // the caller's interface object still existing.
    const std::string month = interface.date.value_or("");
    RequestMethod::request(kPathAttendanceVacations, kGet, keyValuesOf(interface),
        [month, success, failure](const RequestMethod::Reply& reply) {
            const auto* data = payloadOf(reply);
            // An empty payload of either container kind passes and ends as success without a plan;
            // a filled object or a plain value is damaged data.
            if (data && !isEmptyPayload(*data) && !data->is_array())
                return fail(failure);
            auto plan = holidayFromReply(reply);
            if (plan) {
                // The archive is one map of all months, so it is read, changed in one entry and
                // written back whole; writing the new month alone would drop the others.
                auto months = HolidayModel::unarchive().value_or(std::map<std::string, HolidayModel>{});
                months[month] = *plan;
                HolidayModel::archive(months);
            }
            if (success)
                success(plan);
        },
        failure);
}

void AttendanceParentsBussiness::getOneMonthAttendanceInfoFromServerWithInterface(
    const AttendanceParentsInterface& interface, Success<DayModel> success, Failure failure)
{
    const std::string month = interface.date.value_or("");
    RequestMethod::request(kPathParentAttendances, kGet, keyValuesOf(interface),
        [month, success, failure](const RequestMethod::Reply& reply) {
            const auto* data = payloadOf(reply);
            if (data && !isEmptyPayload(*data) && !data->is_object())
                return fail(failure);
            auto records = dayModelFromReply(reply, month);
            auto months = DayModel::unarchive().value_or(std::map<std::string, DayModel>{});
            // Unlike a missing plan, an empty month is stored too, replacing what was cached for
            // it. The cache is written before success runs, so the callback can already read it.
            months[month] = records;
            DayModel::archive(months);
            if (success)
                success(records);
        },
        failure);
}

void AttendanceParentsBussiness::PutAskLeaveFromServerWithInterface(const AttendanceParentsInterface& interface,
    Success<RequestMethod::Reply> success, Failure failure)
{
    RequestMethod::request(kPathLeaveAttendance, kPut, keyValuesOf(interface), success, failure);
}

}
