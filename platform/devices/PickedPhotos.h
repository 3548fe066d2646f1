#pragma once

#include "platform/devices/PhotoAsset.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/graphics/Image.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The photos a picker's "完成" chose, while they are decoded at PhotoLibrary::pickTarget() on the
// picture decode queue: one per pick, in pick order, each settled once on the main run loop, in
// the order the workers finish. A taken photo is ready at once, an album photo deleted before
// "完成" gone at once. Whoever shows them holds this: once nobody does, a photo not decoded yet
// is not decoded. Main thread.
class PickedPhotos : public std::enable_shared_from_this<PickedPhotos> {
public:
    enum class State { Preparing, Ready, Gone, Unreadable };
    struct Photo {
        std::optional<PhotoAsset> asset;     // none for a taken photo
        std::shared_ptr<const Image> image;  // once ready
        State state = State::Preparing;
    };
    // Runs each time a photo settles, with its index in photos().
    using Settled = std::function<void(std::size_t index)>;

    // Starts decoding the album photos among `photos` (those with an asset and no image).
    static std::shared_ptr<PickedPhotos> load(std::shared_ptr<const PhotoLibrary> library, std::vector<Photo> photos);

    const std::vector<Photo>& photos() const { return m_photos; }
    // No photo is still being decoded.
    bool isPrepared() const;
    // Album photos that are there but do not decode: the caller tells the parent.
    int unreadableCount() const;
    // Every observer runs for every photo settled from now on, as long as this lives.
    void observe(Settled settled);

private:
    void settle(std::size_t index, std::shared_ptr<const Image> image);

    std::shared_ptr<const PhotoLibrary> m_library;
    std::vector<Photo> m_photos;
    std::vector<Settled> m_observers;
};

}
