#pragma once

#include "classcircle/familyactive/FamilyActiveInterface.h"
#include "classcircle/familyactive/FamilyActiveModel.h"
#include "classcircle/familyactive/FamilyActivePublishInterface.h"
#include "core/net/RequestBaseResult.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The family activities' server calls, the local table "FamilyActive" and the merge of a fresh
// page into the shown list. Stateless. Failures hand on the engine's or the upload's text as it is.
class FamilyActiveBussiness {
public:
    template <class Result>
    using Success = std::function<void(const Result&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;
    using Entries = std::vector<FamilyActiveModel>;

    // GET "/vq/familyactivities": the page in reply order; every entry is also written to the table.
    static void getFamilyActivitiesFromServerWithInterface(const FamilyActiveInterface& interface,
        Success<Entries> success, Failure failure);
    // GET "/vq/familyactivities/view": the reply's `data` object; none when it is no object.
    static void getFamilyActiveDetailToServerWithInterface(const FamilyActiveDetailInterface& interface,
        Success<std::optional<FamilyActiveModel>> success, Failure failure);
    // PUT "/vq/familyactivities/homework" with the photos' ids already in place.
    static void putFamilyActiveToServerWithInterface(const FamilyActivePublishInterface& interface,
        Success<RequestBaseResult> success, Failure failure);
    // The hand-in: the photos uploaded one after another, then the PUT; a failed upload sends
    // nothing more. Blocks its thread while uploading: call it from a background queue.
    static void sendFamilyActiveListToServerWithInterface(FamilyActivePublishInterface interface,
        Success<RequestBaseResult> success, Failure failure);
    // DELETE "/vq/familyactivities/homework".
    static void deleteFamilyActiveHomeworkToServerWithInterface(const FamilyActiveDeleteInterface& interface,
        Success<RequestBaseResult> success, Failure failure);

    // The hand-in's two steps: the uploads, then the ids written into the records and the PUT.
    static void uploadImage(FamilyActivePublishInterface interface, Success<RequestBaseResult> success,
        Failure failure);
    static void sendFamilyActiveNewsWithMedia(const std::vector<std::string>& imageIds,
        FamilyActivePublishInterface interface, Success<RequestBaseResult> success, Failure failure);

    // With no entry, every cached entry, highest id text first; with one, the at most 10 entries
    // stored before it.
    static Entries getFamilyActiveListFromDBWith(const std::optional<FamilyActiveModel>& entry);
    // New entries on top, in their order; older copies of them (same `_id`) leave the shown list.
    static Entries& compareNewFamilyActiveList(const Entries& fresh, Entries& shown);
};

}
