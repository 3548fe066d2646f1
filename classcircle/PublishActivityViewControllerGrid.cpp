#include "classcircle/PublishActivityViewController.h"

#include "classcircle/Keys.h"
#include "platform/ui/NavigationController.h"
#include "shell/AlbumPicker.h"
#include "kit/Hub.h"

namespace vq {

void PublishActivityViewController::gridCellTapped(std::size_t index)
{
    // The photos being prepared are the ones sent.
    if (m_phase != Phase::Editing)
        return;
    // The preview pages through every photo: it opens once each has its picture.
    if (index < m_photos.size() && !isWaitingForPhotos())
        openPhotoBrowser(index);
    else if (index == m_photos.size())
        addPhotoTapped();
}

void PublishActivityViewController::openPhotoBrowser(std::size_t index)
{
    auto stack = navigationController();
    if (!stack || index >= m_photos.size())
        return;
    auto browser = DeletePhotoBrowserViewController::make();
    browser->setCurrentPage(static_cast<std::int64_t>(index));
    std::weak_ptr<ViewController> weak = weak_from_this();
    std::weak_ptr<DeletePhotoBrowserViewController> weakBrowser = browser;
    // The block runs before the browser moves to a neighbour, so its index is the page removed.
    browser->imageBlock = [weak, weakBrowser](const std::vector<DeletePhotoBrowserViewController::Photo>&) {
        auto page = std::static_pointer_cast<PublishActivityViewController>(weak.lock());
        auto shown = weakBrowser.lock();
        if (page && shown && shown->index() >= 0)
            page->removePhotoAt(static_cast<std::size_t>(shown->index()));
    };
    std::vector<DeletePhotoBrowserViewController::Photo> images;
    for (const auto& item : m_photos)
        images.push_back(item.image);
    m_browser = browser;
    stack->pushViewController(browser, false);
    browser->setPhotos(std::move(images));
}

void PublishActivityViewController::addPhotoTapped()
{
    const std::size_t items = gridItemCount();
    if (items >= kMaxPhotos + 1) {
        Hub::showError(kTextNinePhotosAtMost, view());
        return;
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    const std::size_t free = kMaxPhotos + 1 - items;
    AlbumPicker::presentHandingOnAtOnce(shared_from_this(), static_cast<int>(free),
        [weak, free](platform::PhotoPickerController& picker, std::shared_ptr<platform::PickedPhotos> picked) {
            auto media = AlbumPicker::preparingMedia(picked, free);
            picker.dismiss(true);
            if (auto page = std::static_pointer_cast<PublishActivityViewController>(weak.lock()))
                page->insertMediaImage(media);
        });
}

void PublishActivityViewController::removePhotoAt(std::size_t index)
{
    // The browser's index counts the photos loaded; one past them is not a photo.
    if (index >= m_photos.size())
        return;
    m_photos.erase(m_photos.begin() + static_cast<std::ptrdiff_t>(index));
    layoutGrid();
}

}
