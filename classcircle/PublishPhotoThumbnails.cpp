/*
 * Keeps one reduced picture per photo and makes missing ones on the decode queue. A request
 * returns null at first; when the picture is stored, the ready callback tells the owner to ask
 * again. Replies hold the shared state weakly, so they do nothing once the owner is gone.
 */
#include "classcircle/PublishPhotoThumbnails.h"

#include "platform/ui/ImageDecodeQueue.h"

#include <algorithm>

namespace vq {

PublishPhotoThumbnails::PublishPhotoThumbnails(Ready ready)
{
    m_state->ready = std::move(ready);
}

std::shared_ptr<const platform::Image> PublishPhotoThumbnails::thumbnail(const std::shared_ptr<const platform::Image>& photo,
                                                                         const platform::DecodeTarget& target)
{
    if (!photo)
        return nullptr;
    auto found = m_state->entries.find(photo.get());
    // Also matches an entry still being made, whose thumbnail is null, so repeated layouts do not
    // start the same reduction twice.
    if (found != m_state->entries.end() && found->second.photo == photo && target.isServedBy(found->second.target))
        return found->second.thumbnail;
    // Stored before decoding starts so the reply can recognise its request. The entry owns the
    // photo, which keeps the address used as key from being reused.
    m_state->entries[photo.get()] = Entry{photo, target, nullptr};
    std::weak_ptr<State> weak = m_state;
    platform::ui::ImageDecodeQueue::decode([photo, target] { return platform::Image::reduced(photo, target); },
        [weak, photo, target](std::shared_ptr<const platform::Image> made) {
            auto state = weak.lock();
            if (!state)
                return;
            auto entry = state->entries.find(photo.get());
            // A photo removed, or asked for at another size, meanwhile: this one is not wanted.
            if (entry == state->entries.end() || entry->second.photo != photo || !(entry->second.target == target))
                return;
            // If reduction fails the photo itself is used, so the cell does not stay on its
            // placeholder.
            entry->second.thumbnail = made ? made : photo;
            if (state->ready)
                state->ready(photo);
        });
    return nullptr;
}

void PublishPhotoThumbnails::keepOnly(const std::vector<PublishMedia>& photos)
{
    std::erase_if(m_state->entries, [&photos](const auto& entry) {
        return std::none_of(photos.begin(), photos.end(), [&entry](const PublishMedia& item) { return item.image == entry.second.photo; });
    });
}

}
