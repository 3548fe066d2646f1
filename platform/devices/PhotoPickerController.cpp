#include "platform/devices/PhotoPickerController.h"

#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"

#include <algorithm>

namespace platform {

class PhotoPickerController::Source : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    explicit Source(PhotoPickerController& owner) : m_owner(owner) {}
    int numberOfItemsInSection(ui::CollectionView&, int) override { return int(m_owner.m_assets.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view, ui::IndexPath path) override
    {
        auto cell = view.dequeueReusableCell("photo", path);
        for (auto& subview : std::vector(cell->contentView()->subviews()))
            subview->removeFromSuperview();
        auto image = ui::ImageView::make(Rect(0, 0, 75, 75));
        image->setImage(m_owner.m_library->thumbnail(m_owner.m_assets[size_t(path.item())], {75, 75}));
        cell->contentView()->addSubview(image);
        return cell;
    }
    void didSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath path) override { m_owner.toggleItem(path.item()); }

private:
    PhotoPickerController& m_owner;
};

PhotoPickerController::PhotoPickerController(std::shared_ptr<PhotoLibrary> library, int maximumCount)
    : m_library(std::move(library)), m_maximum(std::max(1, maximumCount))
{
}

void PhotoPickerController::loadView()
{
    ViewController::loadView();
    m_assets = m_library->assets();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setItemSize({75, 75});
    m_collection = ui::CollectionView::make(view()->bounds(), layout);
    m_source = std::make_shared<Source>(*this);
    m_collection->registerCell("photo", [] { return ui::CollectionViewCell::make(Rect(0, 0, 75, 75)); });
    m_collection->setDataSource(m_source);
    m_collection->setDelegate(m_source);
    view()->addSubview(m_collection);
}

bool PhotoPickerController::toggleItem(int item)
{
    if (item < 0 || item >= int(m_assets.size()))
        return false;
    auto found = std::find(m_selected.begin(), m_selected.end(), item);
    if (found != m_selected.end()) {
        m_selected.erase(found);
        return true;
    }
    if (int(m_selected.size()) >= m_maximum) {
        if (onMaximumReached)
            onMaximumReached(m_maximum);
        return false;
    }
    m_selected.push_back(item);
    return true;
}

std::vector<std::shared_ptr<const Image>> PhotoPickerController::preview(Size size) const
{
    std::vector<std::shared_ptr<const Image>> images;
    for (int item : m_selected) {
        if (auto image = m_library->thumbnail(m_assets[size_t(item)], size))
            images.push_back(image);
    }
    return images;
}

void PhotoPickerController::done()
{
    std::vector<std::shared_ptr<const Image>> images;
    // A photo deleted while the picker was open is left out rather than handed back empty.
    for (int item : m_selected) {
        if (auto image = m_library->fullImage(m_assets[size_t(item)]))
            images.push_back(image);
    }
    if (onDone)
        onDone(std::move(images));
}

void PhotoPickerController::cancel()
{
    if (onCancel)
        onCancel();
}

}
