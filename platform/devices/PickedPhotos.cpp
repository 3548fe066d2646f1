/*
 * Follows a set of picked photos from choice to decoded image. load() sorts them into ready, gone
 * and still to decode, and hands the last group to the library in one call; settle() then records
 * each answer and tells the observers. The library's callbacks hold a weak pointer, so the
 * decoding does not keep this object alive.
 */
#include "platform/devices/PickedPhotos.h"

#include <algorithm>

namespace platform {

std::shared_ptr<PickedPhotos> PickedPhotos::load(std::shared_ptr<const PhotoLibrary> library, std::vector<Photo> photos)
{
    auto picked = std::make_shared<PickedPhotos>();
    picked->m_library = std::move(library);
    picked->m_photos = std::move(photos);
    std::vector<PhotoAsset> album;
    // Maps the loader's index back to the pick's: for a taken photo followed by two album photos
    // this is {1, 2}, so the loader's index 1 settles photo 2.
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < picked->m_photos.size(); ++i) {
        auto& photo = picked->m_photos[i];
        if (photo.image)
            photo.state = State::Ready;
        else if (!photo.asset || !picked->m_library || picked->m_library->isDeleted(*photo.asset))
            photo.state = State::Gone;
        else {
            photo.state = State::Preparing;
            album.push_back(*photo.asset);
            places.push_back(i);
        }
    }
    if (album.empty())
        return picked;
    std::weak_ptr<PickedPhotos> weak = picked;
    picked->m_library->loadEach(std::move(album), PhotoLibrary::pickTarget(),
        [weak, places](std::size_t index, std::shared_ptr<const Image> image) {
            if (auto self = weak.lock())
                self->settle(places[index], std::move(image));
        },
        [weak] { return !weak.expired(); });
    return picked;
}

bool PickedPhotos::isPrepared() const
{
    return std::none_of(m_photos.begin(), m_photos.end(), [](const Photo& photo) { return photo.state == State::Preparing; });
}

int PickedPhotos::unreadableCount() const
{
    return int(std::count_if(m_photos.begin(), m_photos.end(), [](const Photo& photo) { return photo.state == State::Unreadable; }));
}

void PickedPhotos::observe(Settled settled)
{
    if (settled)
        m_observers.push_back(std::move(settled));
}

void PickedPhotos::settle(std::size_t index, std::shared_ptr<const Image> image)
{
    auto& photo = m_photos[index];
    // A photo leaves Preparing once; a second answer for it is ignored and observers are not told
    // again.
    if (photo.state != State::Preparing)
        return;
    if (image)
        photo.state = State::Ready;
    else
        photo.state = m_library->isDeleted(*photo.asset) ? State::Gone : State::Unreadable;
    // Stored before the observers run, so they find the new state and image in photos().
    photo.image = std::move(image);
    auto self = shared_from_this();  // an observer may let the last holder go
    // Iterates over a copy, since an observer may call observe() and make the vector reallocate.
    for (const auto& observer : std::vector(m_observers))
        observer(index);
}

}
