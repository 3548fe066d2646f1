#pragma once

#include "core/net/RequestBaseInterface.h"
#include "core/net/SendCLassNewsImageModel.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// One photo of a hand-in: the record of a post's photo, made by the same rule
// (classcircle/PickedPhotoRecord.h). Only the filled texts travel.
using FamilyActivePublishInterfaceImageModel = SendCLassNewsImageModel;

// A hand-in of homework photos for one activity. `sync_to_moment` is "0" to share the photos to
// the class circle and "1" not to; `resource_type` is "0" (photos).
struct FamilyActivePublishInterface : RequestBaseInterface {
    std::optional<std::string> activity_id;
    std::optional<std::string> content;
    std::optional<std::string> resource_type;
    std::optional<std::string> sync_to_moment;
    std::optional<std::vector<FamilyActivePublishInterfaceImageModel>> images;

    VQ_JSON_FIELDS_DERIVED(FamilyActivePublishInterface, RequestBaseInterface, activity_id, content, resource_type,
        sync_to_moment, images)
};

}
