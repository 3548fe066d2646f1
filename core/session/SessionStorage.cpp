/*
 * Moves session values in and out of storage: single texts through user defaults, whole records
 * through key-value tables, where the last row counts as the current one.
 */
#include "core/session/SessionStorage.h"

#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"

namespace vq {

std::optional<std::string> sessionDefaultText(const char* key)
{
    auto value = userDefaultForKey(key);
    if (!value || value->isNull())
        return std::nullopt;
    return value->asText();
}

void saveSessionDefaultText(const std::optional<std::string>& text, const char* key)
{
    saveUserDefault(text ? platform::Value(*text) : platform::Value(), key);
}

std::optional<platform::Json> lastSessionRecord(const char* table)
{
    auto rows = XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(table);
    // Four cases answer none: no row list, an empty list, a last row without a value, and a value
    // that is not a JSON object.
    if (!rows || rows->empty() || !rows->back().itemResult || !rows->back().itemResult->is_object())
        return std::nullopt;
    return rows->back().itemResult;
}

void saveSessionRecord(const platform::Json& record, const std::optional<std::string>& id, const char* table)
{
    XGRKTBTool::sharedRKTBManager().insertDBwithId(id, std::nullopt, id, record, std::string(table));
}

}
