#pragma once

#include "core/net/RequestBaseInterface.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// One photo of a hand-in. Before the upload `photo` holds the picture; after it `path` holds the
// image id the image server gave it. Only the filled texts travel.
struct FamilyActivePublishInterfaceImageModel {
    std::shared_ptr<const platform::Image> photo;
    std::optional<std::string> name;
    std::optional<std::string> path;
    // Epoch milliseconds.
    std::optional<std::string> datetime;
    std::optional<std::string> imageWidth;
    std::optional<std::string> imageLength;
    // JPEG byte count.
    std::optional<std::string> size;
    std::optional<std::string> gpsLatitude;
    std::optional<std::string> gpsLongitude;
    std::optional<std::string> flash;
    std::optional<std::string> gpsLatitudeRef;
    std::optional<std::string> gpsLongitudeRef;
    std::optional<std::string> make;
    std::optional<std::string> model;
    std::optional<std::string> orientation;
    std::optional<std::string> tagWhiteBalance;

    VQ_JSON_FIELDS(FamilyActivePublishInterfaceImageModel, name, path, datetime, imageWidth, imageLength, size,
        gpsLatitude, gpsLongitude, flash, gpsLatitudeRef, gpsLongitudeRef, make, model, orientation, tagWhiteBalance)
};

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
