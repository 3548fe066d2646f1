#pragma once

#include "platform/devices/PhotoLibrary.h"
#include "platform/graphics/Image.h"

#include <memory>

namespace vq {

// The device's saved-photos album.
class SavedPhotosAlbum {
public:
    // Writes an image on the calling thread (a worker: it encodes and writes a file); true when saved.
    static bool writeImage(const std::shared_ptr<const platform::Image>& image);

    // The library written to; without one, the album of the current sandbox.
    static void setLibrary(std::shared_ptr<platform::PhotoLibrary> library);
    static std::shared_ptr<platform::PhotoLibrary> library();
};

}
