#include "classcircle/MomentLayout.h"

#include "classcircle/MomentAddresses.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/WebImageManager.h"

namespace vq {

float calculateShowImageHeight(const std::shared_ptr<ClassNewsModel>& record)
{
    const float now = record->calculateShowImageHeightNow();
    if (record->isUnsent() || record->images.size() != 1)
        return now;
    std::weak_ptr<ClassNewsModel> weak = record;
    // The photo's size comes with the row's own load of it: a row never shown (or scrolled past
    // before its picture's turn) costs no request and no decode.
    const double side = ClassNewsModel::kSinglePhotoSide;
    const auto target = platform::DecodeTarget::forView({side, side}, platform::Screen::main().scale(), platform::DecodeTarget::Fit::Cover);
    auto load = platform::ui::WebImageManager::sharedManager().followImage(fullPhotoAddress(record->images.front()), target,
        [weak](std::shared_ptr<const platform::Image> image, const std::optional<platform::HttpError>&,
               platform::ui::ImageCache::CacheType, const std::string&) {
            auto self = weak.lock();
            if (!self)
                return;
            const platform::Size size = image ? ClassNewsModel::singlePhotoSize(image->size()) : platform::Size{180, 180};
            const auto height = static_cast<float>(size.height);
            // A photo that keeps the height the row was given needs no new layout.
            if (height == self->showImageHeight)
                return;
            self->showImageHeight = height;
            if (auto delegate = self->mydelegate.lock())
                delegate->finishedImageHeight(*self);
        });
    // Let go on the main thread, wherever the record's last holder drops it.
    record->photoHeightLoad = std::shared_ptr<void>(nullptr, [load = std::move(load)](void*) {
        platform::dispatch::mainQueue().async([load] { load->cancel(); });
    });
    return record->showImageHeight;
}

void prepareMomentLayout(const std::shared_ptr<ClassNewsModel>& record, const std::weak_ptr<ImageHeightDelegate>& delegate)
{
    record->mydelegate = delegate;
    // The unfolded height waits until it is asked for: see contentUnFoldHeight.
    record->contentFoldHeight = record->calculateShuoshuoHeightWithWidth(0, false);
    calculateShowImageHeight(record);
}

void showUploadedPhotos(const std::shared_ptr<ClassNewsModel>& record, const std::vector<std::string>& ids)
{
    if (record->images.empty())
        record->images = ids;
    calculateShowImageHeight(record);
}

}
