#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vq {

// One thumbnail of a homework's photo grid.
class FamilyActivePhotoView : public platform::ui::ImageView {
public:
    FamilyActivePhotoView();
    std::string className() const override { return "FamilyActivePhotoView"; }
};

// The photo grid of one homework: thumbnails loaded from the image server at twice their side,
// laid out by FamilyActivePhotoGrid. A tapped thumbnail reports the full-size addresses, the tap
// and the grid, so that the screen opens the photo browser at the thumbnail's tag.
class FamilyActivePhotosView : public platform::ui::View {
public:
    // An image-server id, or a picture already in memory.
    using Photo = std::variant<std::string, std::shared_ptr<const platform::Image>>;
    using SelectBlock = std::function<void(const std::vector<std::string>& imageUrls,
        platform::ui::GestureRecognizer& tap, FamilyActivePhotosView& grid)>;

    static std::shared_ptr<FamilyActivePhotosView> make();
    std::string className() const override { return "FamilyActivePhotosView"; }

    const std::vector<Photo>& photos() const { return m_photos; }
    // Replaces every thumbnail.
    void setPhotos(std::vector<Photo> photos);
    // The full-size addresses of the ids, in order.
    const std::vector<std::string>& imageArr() const { return m_imageArr; }
    const std::vector<std::shared_ptr<FamilyActivePhotoView>>& thumbnails() const { return m_thumbnails; }
    void setFamilyActivePhotosViewSelectBlock(SelectBlock block) { m_selectBlock = std::move(block); }

    // The address a thumbnail of the id loads: "<download endpoint>/<id>?w=<2s>&h=<2s>".
    static std::string thumbnailUrl(const std::string& imageId);
    static std::string fullSizeUrl(const std::string& imageId);

    void tapPhotoImageView(platform::ui::GestureRecognizer& tap);
    void layoutSubviews() override;

private:
    std::vector<Photo> m_photos;
    std::vector<std::string> m_imageArr;
    std::vector<std::shared_ptr<FamilyActivePhotoView>> m_thumbnails;
    SelectBlock m_selectBlock;
};

}
