/*
 * Sends the family activity requests, maps their replies to records and keeps a copy of each
 * listed entry in the local table. A hand-in with photos runs from
 * sendFamilyActiveListToServerWithInterface through uploadImage and sendFamilyActiveNewsWithMedia
 * to the PUT; one without photos goes straight to the PUT. Nothing is held between calls, so the
 * parameters and callbacks travel along inside the closures.
 */
#include "classcircle/familyactive/FamilyActiveBussiness.h"

#include "classcircle/familyactive/Keys.h"
#include "core/store/StoreKeys.h"
#include "core/Keys.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/Dispatch.h"
#include "platform/json/JsonMapper.h"

#include <algorithm>

namespace vq {

namespace {

// One list element to its record, and its row of the table (the element as it arrived).
FamilyActiveModel keepFamilyEntry(const RequestMethod::Reply& element)
{
    // The table gets the raw element, not the mapped record; getFamilyActiveListFromDBWith maps it
    // again when it reads the row.
    auto entry = platform::json::mapObject<FamilyActiveModel>(element);
    if (element.is_object())
        XGRKTBTool::sharedRKTBManager().insertDBwithId(entry._id, entry.type, entry._id, platform::Json(element),
            std::string(kTableFamilyActive));
    return entry;
}

}

void FamilyActiveBussiness::getFamilyActivitiesFromServerWithInterface(const FamilyActiveInterface& interface,
    Success<Entries> success, Failure failure)
{
    // `failure` is copied, not moved, because it is needed twice: in this callback and as the
    // request's own failure handler.
    RequestMethod::request(kPathFamilyActivities, kGet, keyValuesOf(interface),
        [success = std::move(success), failure](const RequestMethod::Reply& reply) {
            const auto data = reply.is_object() ? reply.find("data") : reply.end();
            // A missing or null `data` is a valid empty page and reaches `success`. With {"data":
            // null} the caller gets an empty list, with {"data": 5} it gets the busy text through
            // `failure`.
            const bool listed = reply.is_object() && data != reply.end() && !data->is_null();
            // A `data` that is no list is a broken reply, not an empty page: the shown rows stay.
            if (listed && !data->is_array()) {
                if (failure)
                    failure(std::string(kBusyText));
                return;
            }
            Entries page;
            if (listed) {
                // Elements that are no objects are skipped, so the page can be shorter than the
                // reply's list.
                for (const auto& element : *data)
                    if (element.is_object())
                        page.push_back(keepFamilyEntry(element));
            }
            if (success)
                success(page);
        },
        failure);
}

void FamilyActiveBussiness::getFamilyActiveDetailToServerWithInterface(const FamilyActiveDetailInterface& interface,
    Success<std::optional<FamilyActiveModel>> success, Failure failure)
{
    RequestMethod::request(kPathFamilyActivityView, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            // A reply without a usable record still arrives through `success`, so the caller has
            // to test the optional.
            if (success)
                success(platform::json::mapMember<FamilyActiveModel>(reply, "data"));
        },
        std::move(failure));
}

void FamilyActiveBussiness::putFamilyActiveToServerWithInterface(const FamilyActivePublishInterface& interface,
    Success<RequestBaseResult> success, Failure failure)
{
    RequestMethod::requestDecClass<RequestBaseResult>(kPathFamilyActivityHomework, kPut, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void FamilyActiveBussiness::sendFamilyActiveListToServerWithInterface(FamilyActivePublishInterface interface,
    Success<RequestBaseResult> success, Failure failure)
{
    // A missing list and an empty one are treated alike.
    if (!interface.images || interface.images->empty()) {
        // The PUT leaves from the main loop, where the upload road would send it too.
        platform::dispatch::mainQueue().async(
            [interface = std::move(interface), success = std::move(success), failure = std::move(failure)] {
                putFamilyActiveToServerWithInterface(interface, success, failure);
            });
        return;
    }
    uploadImage(std::move(interface), std::move(success), std::move(failure));
}

void FamilyActiveBussiness::uploadImage(FamilyActivePublishInterface interface, Success<RequestBaseResult> success,
    Failure failure)
{
    std::vector<RequestMethod::UploadElement> photos;
    if (interface.images) {
        // Keeps the order of the records, because the returned ids are matched to them by
        // position.
        for (const auto& image : *interface.images)
            photos.emplace_back(RequestMethod::Image(image.photo));
    }
    RequestMethod::imageUploadWithArray(photos,
        [interface, success, failure](const std::vector<std::string>& imageIds) {
            sendFamilyActiveNewsWithMedia(imageIds, interface, success, failure);
        },
        failure);
}

void FamilyActiveBussiness::sendFamilyActiveNewsWithMedia(const std::vector<std::string>& imageIds,
    FamilyActivePublishInterface interface, Success<RequestBaseResult> success, Failure failure)
{
    if (!imageIds.empty() && interface.images) {
        auto& images = *interface.images;
        // Stops at the shorter list. With three records and the ids "a" and "b", the first two
        // records get those paths and the third keeps its own.
        for (std::size_t i = 0; i < images.size() && i < imageIds.size(); ++i)
            images[i].path = imageIds[i];
    }
    putFamilyActiveToServerWithInterface(interface, std::move(success), std::move(failure));
}

void FamilyActiveBussiness::deleteFamilyActiveHomeworkToServerWithInterface(const FamilyActiveDeleteInterface& interface,
    Success<RequestBaseResult> success, Failure failure)
{
    RequestMethod::requestDecClass<RequestBaseResult>(kPathFamilyActivityHomework, kDelete, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

FamilyActiveBussiness::Entries FamilyActiveBussiness::getFamilyActiveListFromDBWith(
    const std::optional<FamilyActiveModel>& entry)
{
    const XGRKTBTool::Text id = entry ? entry->_id : std::nullopt;
    // Without this check an entry that has no id would look like no entry at all, and the whole
    // cached list would come back instead of nothing.
    if (entry && !id)
        return {};
    Entries entries;
    const auto rows = XGRKTBTool::sharedRKTBManager().getLastTenDBObjectById(id, kTableFamilyActive);
    // A read that gives no rows object ends as an empty list, so callers cannot tell it from an
    // empty table.
    if (!rows)
        return entries;
    for (const auto& row : *rows) {
        if (row.itemResult && row.itemResult->is_object())
            entries.push_back(platform::json::mapObject<FamilyActiveModel>(*row.itemResult));
    }
    return entries;
}

// Shown A, B, C and fresh D, B2 (same id as B) give D, B2, A, C. The two arguments must be
// different lists, since `shown` is changed while `fresh` is being walked.
FamilyActiveBussiness::Entries& FamilyActiveBussiness::compareNewFamilyActiveList(const Entries& fresh, Entries& shown)
{
    for (const auto& entry : fresh) {
        const auto older = std::find_if(shown.begin(), shown.end(), [&](const FamilyActiveModel& candidate) {
            // An entry without an id replaces nothing.
            return entry._id && candidate._id == entry._id;
        });
        if (older != shown.end())
            shown.erase(older);
    }
    // Inserted as one block after the removals, so the page keeps its own order and its entries
    // are not taken for older copies.
    shown.insert(shown.begin(), fresh.begin(), fresh.end());
    return shown;
}

}
