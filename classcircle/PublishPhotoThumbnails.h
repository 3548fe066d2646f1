#pragma once

#include "platform/graphics/DecodeTarget.h"
#include "platform/graphics/Image.h"
#include "shell/PublishMedia.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vq {

// The publish grid's pictures: each picked photo reduced once, on the picture decode queue, to
// the pixels of the cell that shows it. A phone photo drawn scaled down at every paint freezes
// the window.
class PublishPhotoThumbnails {
public:
    // Main run loop: the thumbnail of `photo` is ready.
    using Ready = std::function<void(const std::shared_ptr<const platform::Image>& photo)>;

    explicit PublishPhotoThumbnails(Ready ready);

    // The thumbnail of `photo` for a cell of `target`; nullptr until it is made (asking starts it).
    std::shared_ptr<const platform::Image> thumbnail(const std::shared_ptr<const platform::Image>& photo,
                                                     const platform::DecodeTarget& target);
    // Forgets the thumbnails of photos no longer picked.
    void keepOnly(const std::vector<PublishMedia>& photos);

private:
    struct Entry {
        std::shared_ptr<const platform::Image> photo;
        platform::DecodeTarget target;
        std::shared_ptr<const platform::Image> thumbnail;
    };
    struct State {
        Ready ready;
        std::map<const platform::Image*, Entry> entries;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}
