/*
 * Turns a day's reply into one flat list of records and sends the two bus requests. The read
 * passes its reply through recordsOfReply, which takes the two halves under "data" in a fixed
 * order and tags their records, so the screen needs no knowledge of the reply's shape. The
 * confirmation hands its reply on unchanged.
 */
#include "attendance/bus/SafetySbusBussiness.h"

#include "attendance/bus/Keys.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestPaths.h"

namespace vq {

namespace {

void appendHalf(SafetySbusBussiness::Records& records, const RequestMethod::Reply& day, const char* half)
{
    if (!day.is_object())
        return;
    const auto found = day.find(half);
    if (found == day.end())
        return;
    for (auto record : platform::json::mapList<AttendanceTimeModel>(*found)) {
        // Once both halves share one list, this tag is what tells an "enter" record of a type from
        // a "leave" record of the same type.
        record.enterOrleave = half;
        records.push_back(std::move(record));
    }
}

}

SafetySbusBussiness::Records SafetySbusBussiness::recordsOfReply(const RequestMethod::Reply& reply)
{
    Records records;
    if (!reply.is_object())
        return records;
    const auto data = reply.find("data");
    if (data == reply.end())
        return records;
    appendHalf(records, *data, kBusEnter);
    appendHalf(records, *data, kBusLeave);
    return records;
}

void SafetySbusBussiness::getSafetyBusFromServer(const SafetySbusInterface& interface,
                                                 std::function<void(Records)> success, Failure failure)
{
    RequestMethod::request(kPathSafeCarStudent, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            if (success)
                success(recordsOfReply(reply));
        },
        std::move(failure));
}

void SafetySbusBussiness::postSafetyBusConfirmHomeFromServer(const SafetySbusInterface& interface,
    std::function<void(const RequestMethod::Reply&)> success, Failure failure)
{
    RequestMethod::request(kPathSafeCarUpdateInfo, kPost, keyValuesOf(interface), std::move(success), std::move(failure));
}

}
