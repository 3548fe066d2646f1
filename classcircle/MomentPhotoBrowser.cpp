/*
 * Opens the photo browser on a moment's pictures. The tapped grid index is first translated into a
 * position in the picture list and clamped to it. Then each picture becomes a QXPhoto, joined to
 * the view it grows from: addresses find that view by position, outbox images by the image it
 * shows. The two lookups differ because the outbox list can be shorter than the grid.
 */
#include "classcircle/MomentPhotoBrowser.h"

#include "kit/QXPhoto.h"
#include "kit/QXPhotoBrowser.h"

#include <algorithm>

namespace vq {

namespace {

// The image view of photo `position`: the first subview for a single photo, the grid's views after it.
std::shared_ptr<platform::ui::ImageView> mediaPhotoView(const platform::ui::View& area, std::size_t position)
{
    const auto& views = area.subviews();
    const bool single = views.size() <= 1;
    // In an area with several subviews the first is skipped: position 2 reads views[3]. An index
    // past the end, an empty area or a subview of another type gives null.
    const std::size_t at = single ? 0 : position + 1;
    return at < views.size() ? std::dynamic_pointer_cast<platform::ui::ImageView>(views[at]) : nullptr;
}

// The grid view that shows a loaded outbox picture: the list skips photos whose file is missing,
// so positions in it do not match the grid's.
std::shared_ptr<platform::ui::ImageView> mediaViewShowing(const platform::ui::View& area,
                                                          const std::shared_ptr<const platform::Image>& image)
{
    // Images are matched by pointer, so the view must hold the very object that is in the list.
    for (const auto& view : area.subviews())
        if (auto photo = std::dynamic_pointer_cast<platform::ui::ImageView>(view); photo && photo->image() == image)
            return photo;
    return nullptr;
}

std::optional<std::string> mediaImageId(const std::vector<MomentPhoto>& ids, std::size_t i)
{
    // The id list may be shorter than the pictures; a photo beyond it carries no id.
    if (i >= ids.size())
        return std::nullopt;
    if (const auto* id = std::get_if<std::string>(&ids[i]))
        return *id;
    return std::get<SendCLassNewsImageModel>(ids[i]).path;
}

// Where the tapped photo stands in the list handed over.
long mediaTappedPosition(const std::vector<MomentPicture>& pictures, long clickWhich, const platform::ui::View* area)
{
    // A negative index must leave here, before the cast to size_t would turn it into a huge
    // position. momentPhotoBrowserIndex then rejects it.
    if (!area || clickWhich < 0)
        return clickWhich;
    const auto tapped = mediaPhotoView(*area, static_cast<std::size_t>(clickWhich));
    if (!tapped || !tapped->image())
        return clickWhich;
    // If the second of four outbox photos was erased, a tap on grid index 3 finds its image at
    // list position 2. Addresses are not compared, so for them the grid index stands.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (const auto* image = std::get_if<std::shared_ptr<const platform::Image>>(&pictures[i]); image && *image == tapped->image())
            return static_cast<long>(i);
    return clickWhich;
}

}

std::optional<std::size_t> momentPhotoBrowserIndex(long tapped, std::size_t loaded)
{
    // The empty case has to be ruled out first, since loaded - 1 would wrap around at zero.
    if (loaded == 0 || tapped < 0)
        return std::nullopt;
    // A tap on index 5 with three pictures loaded starts at 2, the last one.
    return std::min(static_cast<std::size_t>(tapped), loaded - 1);
}

void showMomentPhotoBrowser(const std::vector<MomentPicture>& pictures, long clickWhich, std::optional<std::string> label,
                            const std::shared_ptr<platform::ui::View>& view, const std::vector<MomentPhoto>& imageMd5)
{
    const auto start = momentPhotoBrowserIndex(mediaTappedPosition(pictures, clickWhich, view.get()), pictures.size());
    if (!start)
        return;
    std::vector<std::shared_ptr<QXPhoto>> photos;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto photo = QXPhoto::make();
        photo->setImageMd5(mediaImageId(imageMd5, i));
        photo->setLabel(label);
        std::shared_ptr<platform::ui::ImageView> source;
        if (const auto* address = std::get_if<std::string>(&pictures[i])) {
            photo->setUrl(*address);
            source = view ? mediaPhotoView(*view, i) : nullptr;
        } else {
            const auto& image = std::get<std::shared_ptr<const platform::Image>>(pictures[i]);
            photo->setUrl(std::nullopt);
            source = view ? mediaViewShowing(*view, image) : nullptr;
            // The image is handed over directly only when no view in the area shows it; otherwise
            // the source view stands for it.
            if (!source)
                photo->setImage(image);
        }
        if (source)
            photo->setSrcImageView(source);
        photos.push_back(photo);
    }
    auto browser = QXPhotoBrowser::make();
    browser->setCurrentPhotoIndex(*start);
    browser->setPhotos(std::move(photos));
    browser->show();
}

}
