/*
 * Shows a homework's photos as tappable thumbnails and passes taps on to a callback. setPhotos()
 * rebuilds the thumbnails and the list of full-size addresses together, and layoutSubviews() later
 * gives the thumbnails their frames. A tap goes through a weak reference to the grid, which hands
 * over the addresses, the recogniser and itself.
 */
#include "classcircle/familyactive/FamilyActivePhotosView.h"

#include "classcircle/familyactive/FamilyActivePhotoGrid.h"
#include "classcircle/familyactive/Keys.h"
#include "core/net/ImageServerAddress.h"
#include "platform/ui/ImageViewWebCache.h"
#include "kit/ImageNamed.h"

#include <cstdio>

namespace vq {

FamilyActivePhotoView::FamilyActivePhotoView()
{
    setContentMode(platform::ui::ContentMode::ScaleToFill);
    setClipsToBounds(true);
}

std::shared_ptr<FamilyActivePhotosView> FamilyActivePhotosView::make()
{
    auto view = std::make_shared<FamilyActivePhotosView>();
    view->setBackgroundColor(platform::Color::white());
    return view;
}

std::string FamilyActivePhotosView::thumbnailUrl(const std::string& imageId)
{
    // On a 375-point screen the side is 95, so the query asks for 190 by 190.
    const double side = 2 * FamilyActivePhotoGrid::thumbnailSide();
    char size[96];
    std::snprintf(size, sizeof size, "?w=%f&h=%f", side, side);
    return fullSizeUrl(imageId) + size;
}

std::string FamilyActivePhotosView::fullSizeUrl(const std::string& imageId)
{
    return imageDownloadAddress(imageId);
}

void FamilyActivePhotosView::setPhotos(std::vector<Photo> photos)
{
    m_photos = std::move(photos);
    // The old thumbnails must leave the view before the list is cleared, because the list is how
    // they are found.
    for (const auto& thumbnail : m_thumbnails)
        thumbnail->removeFromSuperview();
    m_thumbnails.clear();
    m_imageArr.clear();
    // shared_from_this() needs a grid already owned by a shared_ptr, so photos cannot be set from
    // a constructor.
    std::weak_ptr<FamilyActivePhotosView> weak = std::static_pointer_cast<FamilyActivePhotosView>(shared_from_this());
    for (std::size_t i = 0; i < m_photos.size(); ++i) {
        auto thumbnail = std::make_shared<FamilyActivePhotoView>();
        thumbnail->setTag(long(i));
        thumbnail->setUserInteractionEnabled(true);
        thumbnail->addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer& tap) {
            if (auto self = weak.lock())
                self->tapPhotoImageView(tap);
        }));
        // A picture in memory shows at once and adds no address to m_imageArr.
        if (const auto* image = std::get_if<std::shared_ptr<const platform::Image>>(&m_photos[i])) {
            thumbnail->setImage(*image);
        } else {
            const auto& id = std::get<std::string>(m_photos[i]);
            m_imageArr.push_back(fullSizeUrl(id));
            platform::ui::setImageWithURL(thumbnail, thumbnailUrl(id), imageWithName(std::string(kImageThumbnailPlaceholder)));
        }
        thumbnail->setHidden(false);
        addSubview(thumbnail);
        m_thumbnails.push_back(thumbnail);
    }
    setNeedsLayout();
}

void FamilyActivePhotosView::tapPhotoImageView(platform::ui::GestureRecognizer& tap)
{
    if (m_selectBlock)
        m_selectBlock(m_imageArr, tap, *this);
}

void FamilyActivePhotosView::layoutSubviews()
{
    // The column count follows the number of thumbnails, so going from four photos to five moves
    // the third one up to the first row.
    for (std::size_t i = 0; i < m_thumbnails.size(); ++i)
        m_thumbnails[i]->setFrame(FamilyActivePhotoGrid::thumbnailFrame(i, m_thumbnails.size()));
}

}
