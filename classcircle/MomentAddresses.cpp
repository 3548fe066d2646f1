/*
 * Builds the photo, thumbnail and avatar addresses by changing only the query handed to
 * imageDownloadAddress, and shows an avatar in a view.
 */
#include "classcircle/MomentAddresses.h"

#include "core/net/ImageServerAddress.h"
#include "platform/ui/ImageViewWebCache.h"

#include <cstdio>

namespace vq {

std::string fullPhotoAddress(const std::string& imageId)
{
    return imageDownloadAddress(imageId, "?p=0");
}

std::string thumbnailAddress(const std::string& imageId, double side)
{
    char size[96];
    // %f prints six decimals: a side of 150 gives "?w=150.000000&h=150.000000&p=1", 30 characters
    // of the 96.
    std::snprintf(size, sizeof size, "?w=%f&h=%f&p=1", side, side);
    return imageDownloadAddress(imageId, size);
}

std::string avatarAddress(const std::string& imageId)
{
    return imageDownloadAddress(imageId);
}

void loadAvatar(const std::shared_ptr<platform::ui::ImageView>& view, const std::string& imageId,
                std::shared_ptr<const platform::Image> placeholder)
{
    if (imageId.empty()) {
        // An earlier load for this view could otherwise finish later and cover the placeholder.
        platform::ui::cancelCurrentImageLoad(*view);
        view->setImage(std::move(placeholder));
        return;
    }
    platform::ui::setImageWithURL(view, avatarAddress(imageId), std::move(placeholder));
}

}
