#pragma once

#include "platform/devices/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Picks up to a maximum number of photos from the library, shown as a grid; tapping toggles.
class PhotoPickerController : public ui::ViewController {
public:
    PhotoPickerController(std::shared_ptr<PhotoLibrary> library, int maximumCount);
    std::string className() const override { return "PhotoPickerController"; }

    std::function<void(int maximumCount)> onMaximumReached;  // a tap past the maximum was refused
    std::function<void(std::vector<std::shared_ptr<const Image>>)> onDone;
    std::function<void()> onCancel;

    void loadView() override;
    const std::vector<PhotoAsset>& assets() const { return m_assets; }
    const std::vector<int>& selectedItems() const { return m_selected; }
    // Toggles an item; false when refused (past the maximum or out of range).
    bool toggleItem(int item);
    // The chosen photos at thumbnail size, in the order they were picked.
    std::vector<std::shared_ptr<const Image>> preview(Size size) const;
    void done();
    void cancel();
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return m_collection; }

private:
    class Source;

    std::shared_ptr<PhotoLibrary> m_library;
    int m_maximum;
    std::vector<PhotoAsset> m_assets;
    std::vector<int> m_selected;
    std::shared_ptr<ui::CollectionView> m_collection;
    std::shared_ptr<Source> m_source;
};

}
