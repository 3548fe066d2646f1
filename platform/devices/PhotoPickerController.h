#pragma once

#include "platform/devices/CameraController.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/devices/PickedPhotos.h"
#include "platform/devices/UnreadablePhotoMark.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Picks up to a maximum number of photos from the library, shown as a grid of four columns below
// the navigation bar; tapping toggles. Thumbnails are made on workers and kept, so the grid opens
// before any picture is decoded.
// On request a camera item comes first: a photo taken with it joins the choice as its image
// alone (it is not an album photo). A chosen album photo carries its place in the pick order;
// the bar below the grid shows every chosen photo (taken ones included) as a thumbnail that
// unpicks it when tapped, and the count against the maximum ("已选 2/9"). "Done" decodes the
// chosen album photos on the image decode queue, at the size their uses need: the picker keeps
// painting and keeps the choice as it stands until they are ready, then hands them back in pick
// order; or, with onPicked, hands them on at once while they are decoded.
class PhotoPickerController : public ui::ViewController {
public:
    using CameraFactory = std::function<std::shared_ptr<CameraController>()>;

    // One chosen photo: an album photo (its index in assets()) or a taken one (item -1, its image).
    struct Pick {
        int item = -1;
        std::shared_ptr<const Image> taken;
    };

    // On the tile of a photo that does not decode.
    static constexpr const char* kUnreadableMark = kUnreadablePhotoText;

    PhotoPickerController(std::shared_ptr<PhotoLibrary> library, int maximumCount);
    std::string className() const override { return "PhotoPickerController"; }

    std::function<void(int maximumCount)> onMaximumReached;  // a tap past the maximum was refused
    // The chosen photos' pictures, in pick order, those deleted meanwhile left out.
    std::function<void(std::vector<std::shared_ptr<const Image>>)> onDone;
    // When set, "Done" runs it in the same turn with the chosen photos still being decoded (one per
    // pick, in pick order), and onDone never runs; the caller closes the picker.
    std::function<void(std::shared_ptr<PickedPhotos>)> onPicked;
    std::function<void()> onCancel;

    void loadView() override;
    void viewDidLayoutSubviews() override;
    const std::vector<PhotoAsset>& assets() const { return m_assets; }
    // The chosen album photos, as indices in assets(), in the order they were picked.
    const std::vector<int>& selectedItems() const { return m_selected; }
    // Every chosen photo, taken ones included, in the order they were picked.
    const std::vector<Pick>& picks() const { return m_picks; }
    // Toggles an album photo (an index in assets()); false when refused (past the maximum or out
    // of range).
    bool toggleItem(int item);
    // Removes a chosen photo (an index in picks()), as a tap on its thumbnail in the bar does.
    void unpick(std::size_t pick);
    // The place in the pick order (from 1) of an album photo, 0 when it is not chosen.
    int pickNumber(int item) const;
    const std::shared_ptr<ui::View>& selectionBar() const { return m_bar; }

    // The camera item, off by default. The factory gives the camera (none: the machine's).
    void setShowsCameraItem(bool shows, CameraFactory factory = {});
    bool showsCameraItem() const { return m_showsCamera; }
    void setCameraItemImage(std::shared_ptr<const Image> image) { m_cameraImage = std::move(image); }
    // What the camera item does: with a camera and room left, the camera opens and its picture
    // joins the choice; false when nothing opened.
    bool openCamera();
    // Loads the chosen photos, then calls onDone; the choice cannot change meanwhile.
    void done();
    // Between done() and onDone.
    bool isFinishing() const { return m_finishing; }
    // What the last done() loaded for picks(), one per pick: the taken picture, or the album
    // photo decoded at PhotoLibrary::pickTarget() (nullptr for one deleted since it was listed or
    // one that does not decode).
    const std::vector<std::shared_ptr<const Image>>& pickedImages() const { return m_pickedImages; }
    // The album photos of the last done() that are still there but do not decode: left out of
    // what onDone gets; the caller tells the parent.
    int unreadableCount() const { return m_unreadableCount; }
    // Drops a done() still loading, then calls onCancel.
    void cancel();
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return m_collection; }

private:
    class Source;

    double topBarBottom();
    void layoutGrid();
    void showBarThumbnail(const std::shared_ptr<ui::Button>& button, const PhotoAsset& asset);
    bool refuseAtMaximum() const;
    void addTaken(std::shared_ptr<const Image> image);
    void selectionDidChange();
    void layoutSelectionBar();
    void finish();

    std::shared_ptr<PhotoLibrary> m_library;
    int m_maximum;
    std::vector<PhotoAsset> m_assets;
    std::vector<int> m_selected;
    std::vector<Pick> m_picks;
    bool m_showsCamera = false;
    CameraFactory m_cameraFactory;
    std::shared_ptr<const Image> m_cameraImage;
    std::shared_ptr<ui::CollectionViewFlowLayout> m_layout;
    std::shared_ptr<ui::CollectionView> m_collection;
    double m_side = 0;
    std::shared_ptr<Source> m_source;
    std::shared_ptr<ui::View> m_bar;
    std::shared_ptr<ui::ScrollView> m_strip;
    std::shared_ptr<ui::Label> m_countLabel;
    bool m_finishing = false;
    std::shared_ptr<PickedPhotos> m_loading;  // what done() waits for; a cancel lets it go
    std::vector<std::shared_ptr<const Image>> m_pickedImages;
    int m_unreadableCount = 0;
};

}
