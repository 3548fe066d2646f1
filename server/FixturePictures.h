#pragma once

#include "platform/graphics/Geometry.h"
#include "server/Json.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vq::server {

// The pictures behind the image ids the fixtures name (avatars, homework photos, covers), drawn on
// first request from the fixture "pictures" and kept as JPEG: {"<id>": {"draw": "<look>", ...}}.
// Looks: the portraits "child", "girl", "woman", "man" (colours "background", "hair", "shirt"),
// the photos "toys-messy", "toys-sorted", "leaves", "book", and the web pages' photos (PagePhotos).
class FixturePictures {
public:
    using FixtureReader = std::function<std::optional<Json>()>;

    explicit FixturePictures(FixtureReader);

    // The JPEG bytes of the picture, at `size` pixels when given (a thumbnail), else at its own
    // size; nothing for an id the fixture does not name.
    std::optional<std::string> jpeg(const std::string& id, std::optional<platform::Size> size);

    // Thumbnail sides beyond this are drawn at this size: a query must not make us allocate much.
    static constexpr double kMaxSide = 1024;

private:
    FixtureReader m_read;
    std::mutex m_mutex;
    std::optional<Json> m_pictures;
    std::map<std::string, std::string> m_drawn;
};

}
