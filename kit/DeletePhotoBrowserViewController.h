#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"
#include "kit/PickerPhotoScrollView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vq {

// A paged full-screen preview of the photos picked for a post, pushed on a navigation stack,
// with a delete button: after a confirmation the photo on screen leaves the list and the caller
// gets the photos that remain.
class DeletePhotoBrowserViewController : public platform::ui::ViewController,
                                         public platform::ui::CollectionViewDataSource,
                                         public platform::ui::CollectionViewDelegate,
                                         public platform::ui::AlertViewDelegate,
                                         public PickerPhotoScrollViewDelegate {
public:
    using Photo = std::shared_ptr<const platform::Image>;

    static constexpr const char* kCellIdentifier = "collectionViewCell";
    static constexpr const char* kDeleteTitle = "确定要删除此图片？";
    static constexpr const char* kDeleteImage = "ImageError";
    // The collection is this much wider than the screen: the gap between pages.
    static constexpr double kPageGap = 20;

    static std::shared_ptr<DeletePhotoBrowserViewController> make() { return std::make_shared<DeletePhotoBrowserViewController>(); }
    std::string className() const override { return "DeletePhotoBrowserViewController"; }

    const std::vector<Photo>& photos() const { return m_photos; }
    // Reloads the pages.
    void setPhotos(std::vector<Photo> photos);
    // The start page; afterwards the page where scrolling came to rest.
    std::int64_t currentPage() const { return m_currentPage; }
    void setCurrentPage(std::int64_t page) { m_currentPage = page; }
    // The page shown, which the delete button removes.
    std::int64_t index() const { return m_index; }
    // Called with the remaining photos after each deletion.
    std::function<void(const std::vector<Photo>&)> imageBlock;

    const std::shared_ptr<platform::ui::AlertController>& sheet() const { return m_sheet; }
    void setSheet(std::shared_ptr<platform::ui::AlertController> sheet);
    bool isShowShowSheet() const { return m_isShowShowSheet; }
    void setIsShowShowSheet(bool shows) { m_isShowShowSheet = shows; }
    bool isEditing() const { return m_isEditing; }

    const std::shared_ptr<platform::ui::Button>& deleleBtn() const { return m_deleleBtn; }
    std::shared_ptr<platform::ui::CollectionView> collectionView();
    const std::shared_ptr<PickerPhotoScrollView>& photoScrollView() const { return m_photoScrollView; }

    void deleteAsset();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    int numberOfItemsInSection(platform::ui::CollectionView&, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView&) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView&, long index) override;
    void pickerPhotoScrollViewDidSingleClick(PickerPhotoScrollView&) override;

private:
    void setbtn();
    void reloadData();
    void setPageLabelPage();
    void placeCollectionView(double x, double width);
    std::int64_t lastPage() const { return std::int64_t(m_photos.size()) - 1; }

    std::vector<Photo> m_photos;
    std::int64_t m_currentPage = 0;
    std::int64_t m_index = 0;
    std::shared_ptr<platform::ui::AlertController> m_sheet;
    bool m_isShowShowSheet = false;
    bool m_isEditing = false;
    std::shared_ptr<platform::ui::Button> m_deleleBtn;
    std::weak_ptr<platform::ui::CollectionView> m_collectionView;
    std::shared_ptr<PickerPhotoScrollView> m_photoScrollView;
    std::optional<platform::ui::IndexPath> m_currentIndexPath;
};

}
