#pragma once

#include "platform/json/JsonModel.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// One listed day of a month plan: the two-digit day and its status ("0" school day, "1" and "2"
// rest day).
struct VacationModel {
    std::optional<std::string> day;
    std::optional<std::string> status;

    VQ_JSON_FIELDS(VacationModel, day, status)
};

// The school's plan of one month ("yyyy-MM").
struct HolidayModel {
    std::optional<std::string> _id;
    std::optional<std::string> date;
    std::vector<VacationModel> vacations;

    VQ_JSON_FIELDS(HolidayModel, _id, date, vacations)

    // The month caches "ATTENDANCEHOLIDAY.archive", keyed by the requested month text. A missing
    // or unreadable file reads as none; a damaged entry is left out.
    static bool archive(const std::map<std::string, HolidayModel>& months);
    static std::optional<std::map<std::string, HolidayModel>> unarchive();
};

}
