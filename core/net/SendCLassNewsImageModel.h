#pragma once

#include "platform/graphics/Image.h"
#include "platform/json/JsonModel.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// One photo of an unsent class-circle post, and of a hand-in. The outbox keeps the post's photo
// as a file (`imagePath`); a hand-in holds the picture itself (`photo`) until its upload.
struct SendCLassNewsImageModel {
    // "<creat_at>/<index>.png" inside the temporary image folder.
    std::optional<std::string> imagePath;
    // The image id after the upload. In the outbox: the ids of the last upload made for the post,
    // empty until one was made (and in rows stored before they were kept).
    std::optional<std::string> path;
    std::optional<std::string> name;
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
    // A hand-in's reduced picture before its upload; neither stored nor sent.
    std::shared_ptr<const platform::Image> photo;

    VQ_JSON_FIELDS(SendCLassNewsImageModel, imagePath, path, name, datetime, imageWidth, imageLength, size,
        gpsLatitude, gpsLongitude, flash, gpsLatitudeRef, gpsLongitudeRef, make, model, orientation, tagWhiteBalance)
};

}
