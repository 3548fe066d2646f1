/*
 * Converts month plans and month records between maps of models and the JSON dictionaries that
 * MonthArchive stores. One pair of templates does the work for both; the public methods differ
 * only in model and file name.
 */
#include "attendance/records/DayModel.h"
#include "attendance/records/HolidayModel.h"
#include "attendance/records/Keys.h"
#include "attendance/records/MonthArchive.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

// The map passed in becomes the whole file: archiving only May drops an April stored before, so
// callers hand over each month they want kept.
template <class Model>
bool archiveMonths(const char* file, const std::map<std::string, Model>& months)
{
    platform::Json dictionary = platform::Json::object();
    for (const auto& [month, model] : months)
        dictionary[month] = platform::json::keyValues(model);
    return MonthArchive::write(file, dictionary);
}

// An entry that is no object is damaged: it is left out rather than read as an empty month.
template <class Model>
std::optional<std::map<std::string, Model>> unarchiveMonths(const char* file)
{
    const auto dictionary = MonthArchive::read(file);
    // No readable dictionary gives none, while one whose entries are all damaged gives an empty
    // map.
    if (!dictionary)
        return std::nullopt;
    std::map<std::string, Model> months;
    for (auto entry = dictionary->begin(); entry != dictionary->end(); ++entry)
        if (entry.value().is_object())
            months[entry.key()] = platform::json::mapObject<Model>(entry.value());
    return months;
}

}

bool HolidayModel::archive(const std::map<std::string, HolidayModel>& months)
{
    return archiveMonths(kAttArchiveAttendanceHoliday, months);
}

std::optional<std::map<std::string, HolidayModel>> HolidayModel::unarchive()
{
    return unarchiveMonths<HolidayModel>(kAttArchiveAttendanceHoliday);
}

bool DayModel::archive(const std::map<std::string, DayModel>& months)
{
    return archiveMonths(kAttArchiveAttendanceList, months);
}

std::optional<std::map<std::string, DayModel>> DayModel::unarchive()
{
    return unarchiveMonths<DayModel>(kAttArchiveAttendanceList);
}

}
