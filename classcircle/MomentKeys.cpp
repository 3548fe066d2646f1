/*
 * Turns a moment's JSON object into a record. The object is first cut down to the listed keys, and
 * each thumbs-up to its own list, so other fields never reach the mapper.
 */
#include "classcircle/MomentKeys.h"

#include "platform/json/JsonMapper.h"

#include <algorithm>

namespace vq {

// Unlike kFindOneMomentKeys, this list also takes already_read and relation_obj. A field added to
// the model must be listed here too, or it is dropped before mapping.
const std::vector<std::string> kCachedMomentKeys{"thumbups", "already_thumbup", "created_at", "creator_avatar",
    "creator_display_name", "creator_id", "creator_role", "images", "is_owner", "label_type", "already_read", "moment_id",
    "pos", "relation_obj", "content"};

const std::vector<std::string> kFindOneMomentKeys{"thumbups", "already_thumbup", "created_at", "creator_avatar",
    "creator_display_name", "creator_id", "creator_role", "images", "is_owner", "label_type", "moment_id", "pos", "content"};

namespace {

const std::vector<std::string> kThumbupKeys{"created_at", "thumbup_id", "user_display_name", "user_id"};

platform::Json only(const platform::Json& object, const std::vector<std::string>& keys)
{
    platform::Json kept = platform::Json::object();
    for (const auto& key : keys) {
        // A key the object lacks stays absent instead of being added as null.
        if (auto found = object.find(key); found != object.end())
            kept[key] = *found;
    }
    return kept;
}

}

std::shared_ptr<ClassNewsModel> recordFromKeys(const platform::Json& object, const std::vector<std::string>& keys)
{
    auto record = std::make_shared<ClassNewsModel>();
    // Input that is not an object gives a default record, not a null pointer.
    if (!object.is_object())
        return record;
    platform::Json kept = only(object, keys);
    if (auto thumbups = kept.find("thumbups"); thumbups != kept.end() && thumbups->is_array()) {
        // The list is rebuilt in the same order and length; entries that are not objects pass
        // through unchanged.
        platform::Json list = platform::Json::array();
        for (const auto& thumbup : *thumbups)
            list.push_back(thumbup.is_object() ? only(thumbup, kThumbupKeys) : thumbup);
        *thumbups = std::move(list);
    }
    platform::json::detail::fill(*record, kept);
    return record;
}

}
