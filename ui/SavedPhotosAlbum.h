#pragma once

#include "platform/devices/PhotoLibrary.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>

namespace vq {

// The device's saved-photos album: writes an image on the calling thread and reports the outcome
// on the main thread.
class SavedPhotosAlbum {
public:
    using Completion = std::function<void(bool saved)>;

    static void writeImage(std::shared_ptr<const platform::Image> image, Completion completion);

    // The library written to; without one, the album of the current sandbox.
    static void setLibrary(std::shared_ptr<platform::PhotoLibrary> library);
    static std::shared_ptr<platform::PhotoLibrary> library();
};

}
