#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One photo of an unsent class-circle post.
struct SendCLassNewsImageModel {
    // "<creat_at>/<index>.png" inside the temporary image folder.
    std::optional<std::string> imagePath;
    // The image id after the upload. In the outbox: the ids of the last upload made for the post,
    // empty until one was made (and in rows stored before they were kept).
    std::optional<std::string> path;
    std::optional<std::string> name;
    std::optional<std::string> datetime;
    std::optional<std::string> imageWidth;
    std::optional<std::string> imageLength;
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

    VQ_JSON_FIELDS(SendCLassNewsImageModel, imagePath, path, name, datetime, imageWidth, imageLength, size,
        gpsLatitude, gpsLongitude, flash, gpsLatitudeRef, gpsLongitudeRef, make, model, orientation, tagWhiteBalance)
};

}
