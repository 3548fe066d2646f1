#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Thumbnails of picture files: decoded no larger than the thumbnail, cut to fill it (centred, the
// long side cut), and kept for the whole process, so an album opened again shows at once. A
// picture changed on disk is made again.
class PhotoThumbnails {
public:
    using Delivery = std::function<void(std::shared_ptr<const Image>)>;

    // The kept thumbnail: none when not made yet, nullptr inside when the file did not decode.
    static std::optional<std::shared_ptr<const Image>> cached(const std::filesystem::path& file, Size size, double scale);
    // Made on this thread, never the main one (Debug builds check), or taken from the kept ones.
    static std::shared_ptr<const Image> make(const std::filesystem::path& file, Size size, double scale);
    // Made on a worker; `done` runs on the main queue. A request that is no longer `wanted` when
    // a worker reaches it is dropped without decoding (and `done` does not run).
    static void request(const std::filesystem::path& file, Size size, double scale, Delivery done,
                        std::function<bool()> wanted = {});
    // Forgets every kept thumbnail.
    static void clear();
};

}
