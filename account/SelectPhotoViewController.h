#pragma once

#include "platform/devices/CameraController.h"
#include "platform/devices/PhotoAsset.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/graphics/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace vq {

class SelectPhotoCollectionViewCell;

// The avatar picker: the camera, then the album's photos newest first, their thumbnails made on a
// worker (grey tiles until each arrives). The chosen picture passes the 640 rule and the square
// cropper; the 200 x 200 result goes to `selectPhotoBlock` once the picker has closed.
class SelectPhotoViewController : public platform::ui::ViewController,
                                  public platform::ui::CollectionViewDataSource,
                                  public platform::ui::CollectionViewDelegate {
public:
    using Picture = std::shared_ptr<const platform::Image>;
    using CameraFactory = std::function<std::shared_ptr<platform::CameraController>()>;
    using PhotoLibraryFactory = std::function<std::shared_ptr<platform::PhotoLibrary>()>;
    static constexpr double kCropTop = 150;
    static constexpr double kMaximumZoom = 3;

    static std::shared_ptr<SelectPhotoViewController> make();
    std::string className() const override { return "SelectPhotoViewController"; }

    // The devices the picker uses (the machine's camera and album unless set; empty resets).
    static void setCameraFactory(CameraFactory factory);
    static void setPhotoLibraryFactory(PhotoLibraryFactory factory);

    long nColumnCount() const { return m_nColumnCount; }
    void setNColumnCount(long count) { m_nColumnCount = count; }
    void setSelectPhotoBlock(std::function<void(const Picture&)> block) { m_selectPhotoBlock = std::move(block); }
    // Called with the same picture at the cropper's 完成 itself, before the picker closes: what
    // must not wait for the close (keeping what the parent confirmed) is done here.
    void setConfirmedPhotoBlock(std::function<void(const Picture&)> block) { m_confirmedPhotoBlock = std::move(block); }

    // One side made 640 pixels, the aspect kept; a picture narrower than 640 stays as it is.
    static Picture imageByScalingToMaxSize(const Picture& picture);
    // Drawn to fill the size at scale 1, centred along the side that overflows.
    static Picture imageByScalingAndCroppingForSourceImage(const Picture& picture, platform::Size targetSize);

    void readAlbumList();
    void popClick();
    // The cropper's answers.
    void cropperDidFinish(const Picture& square);
    void cropperDidCancel();

    std::shared_ptr<platform::ui::CollectionView> selectPhotoCollectView() const { return m_selectPhotoCollectView; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    int numberOfItemsInSection(platform::ui::CollectionView&, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(platform::ui::CollectionView&,
                                                                             platform::ui::IndexPath) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;
    std::optional<platform::Size> sizeForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;

private:
    void openCamera();
    void cameraDidTake(const std::shared_ptr<platform::CameraController>& camera, const Picture& picture);
    void pushCropper(const Picture& picture);
    void showThumbnail(SelectPhotoCollectionViewCell& cell, const platform::PhotoAsset& asset, Picture thumbnail);
    long columns() const { return m_nColumnCount == 0 ? 3 : m_nColumnCount; }

    long m_nColumnCount = 0;
    std::function<void(const Picture&)> m_selectPhotoBlock;
    std::function<void(const Picture&)> m_confirmedPhotoBlock;
    std::shared_ptr<platform::PhotoLibrary> m_library;
    std::vector<platform::PhotoAsset> m_photos;
    bool m_decodingChoice = false;  // a tapped photo is being decoded off the main thread
    std::shared_ptr<platform::ui::CollectionView> m_selectPhotoCollectView;
};

}
