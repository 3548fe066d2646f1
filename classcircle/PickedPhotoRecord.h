#pragma once

#include "core/net/SendCLassNewsImageModel.h"
#include "platform/foundation/Date.h"
#include "shell/PublishMedia.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

// What stands in for a picked photo's name and time where the photo gives none (a taken photo,
// an album file without a name): the moment of the tap, read on the main thread.
struct PhotoRecordDefaults {
    std::string name;      // the platform's description of the date: "2026-12-14 06:40:00 +0000"
    std::string datetime;  // epoch milliseconds

    static PhotoRecordDefaults at(platform::Date now);
};

// A picked photo made ready to send: its record, the picture reduced for the 640 x 640 box and that
// picture as the JPEG (quality 1.0) the record measures.
struct PickedPhotoRecord {
    SendCLassNewsImageModel record;
    std::shared_ptr<const platform::Image> reduced;
    std::vector<unsigned char> jpeg;
};

// The one rule of a post's photo and of a hand-in's: an album photo gives its file name, time
// and location; the defaults fill a missing or empty name and a missing time. `item.image` is set.
// Any thread.
PickedPhotoRecord pickedPhotoRecord(const PublishMedia& item, const PhotoRecordDefaults& defaults);

}
