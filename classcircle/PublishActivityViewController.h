#pragma once

#include "classcircle/ClassNewsPhotoEntries.h"
#include "classcircle/PublishPhotoThumbnails.h"
#include "core/net/SendClassNewsInterface.h"
#include "platform/devices/PickedPhotos.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "shell/PublishMedia.h"
#include "shell/PublishPage.h"
#include "kit/CustomTextView.h"
#include "kit/DeletePhotoBrowserViewController.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The page on which a parent writes a class-circle post: up to 600 characters and up to 9
// photos. "发送" checks the input, prepares the photos' files on the picture decode queue, then
// puts the post into the outbox and on top of the feed, brings the feed tab to the front, closes
// the page and starts the send road in the background. While the photos are prepared the page
// takes no second "发送", no back and no grid tap.
// Album photos may come while the picker still decodes them: each shows as a placeholder until
// its picture is ready, one that comes to nothing leaves the grid (unreadable ones are told), a
// photo tap waits until every picture is there, and "发送" waits for them first.
class PublishActivityViewController : public platform::ui::ViewController,
                                      public platform::ui::TextViewDelegate,
                                      public PublishPage {
public:
    static constexpr std::size_t kMaxCharacters = 600;
    static constexpr std::size_t kMaxPhotos = 9;

    static std::shared_ptr<PublishActivityViewController> make();
    std::string className() const override { return "PublishActivityViewController"; }

    void setClassNewsType(int type) override { m_classNewsType = type; }
    void setCurrentRootViewController(const std::shared_ptr<platform::ui::ViewController>& root) override { m_root = root; }
    void insertMediaImage(const std::vector<PublishMedia>& media) override;

    const std::vector<PublishMedia>& photos() const { return m_photos; }
    // Photo-list items with the add placeholder counted.
    std::size_t gridItemCount() const { return m_photos.size() + 1; }
    double imageCollectionHeight() const { return m_gridHeight; }
    const std::shared_ptr<CustomTextView>& textView() const { return m_textView; }
    const std::shared_ptr<platform::ui::View>& pictureListCollection() const { return m_grid; }

    // The grid height for that many items, placeholder included.
    static double gridHeightFor(std::size_t items);
    // The whole characters of the text that fit in 600 UTF-16 units; invalid bytes replaced.
    static std::string cutToLimit(const std::string& text);

    // "发送" was taken and the photos' files are being made.
    bool isPreparingPhotos() const { return m_phase == Phase::Preparing; }
    // Some picked photo's picture is still being decoded.
    bool isWaitingForPhotos() const;

    void backAction();
    void sendAction();
    // A grid cell's tap: a photo opens the preview browser at it, the last cell the album.
    void gridCellTapped(std::size_t index);
    // The placeholder cell's tap: the album for the photos still free, or the overlay at nine.
    void addPhotoTapped();
    // The preview browser took the photo away.
    void removePhotoAt(std::size_t index);
    // The preview browser opened by the last photo tap, while it is on the stack.
    std::shared_ptr<DeletePhotoBrowserViewController> photoBrowser() const { return m_browser.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool textViewShouldChangeTextInRange(platform::ui::TextView&, platform::Range range, const std::string& replacement) override;

private:
    std::optional<SendClassNewsInterface> buildPost();
    void photoPrepared(const platform::PickedPhotos& picked, std::size_t slot);
    static void prepareFiles(std::weak_ptr<platform::ui::ViewController> weak, SendClassNewsInterface post,
                             std::vector<PublishMedia> photos, platform::Date now,
                             std::shared_ptr<platform::dispatch::ConfirmedWork> confirmed);
    void photosPrepared(SendClassNewsInterface post, std::optional<std::vector<SendCLassNewsImageModel>> images, PhotoEntriesFailure why);
    void publish(const SendClassNewsInterface& post);
    void showThumbnail(const std::shared_ptr<const platform::Image>& photo);
    platform::DecodeTarget cellTarget() const;
    void askAboutDeletedPhotos();
    void layoutGrid();
    void close();
    std::shared_ptr<platform::ui::ViewController> feedScreen() const;
    void openPhotoBrowser(std::size_t index);

    int m_classNewsType = 1;
    std::weak_ptr<platform::ui::ViewController> m_root;
    std::vector<PublishMedia> m_photos;
    double m_gridHeight = 80;
    std::shared_ptr<CustomTextView> m_textView;
    std::shared_ptr<platform::ui::View> m_grid;
    std::weak_ptr<DeletePhotoBrowserViewController> m_browser;
    enum class Phase { Editing, Preparing, Sent };

    double m_cellSide = 0;
    Phase m_phase = Phase::Editing;
    PublishPhotoThumbnails m_thumbnails{[this](const std::shared_ptr<const platform::Image>& photo) { showThumbnail(photo); }};
};

}
