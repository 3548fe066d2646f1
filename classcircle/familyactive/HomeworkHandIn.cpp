#include "classcircle/familyactive/HomeworkHandIn.h"

#include "classcircle/PickedPhotoRecord.h"
#include "classcircle/familyactive/FamilyActiveBussiness.h"
#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/Keys.h"
#include "core/Keys.h"
#include "core/config/RightManagement.h"
#include "core/config/StrategyRule.h"
#include "core/util/Helpers.h"
#include "core/util/UIHelpers.h"
#include "platform/devices/PhotoPickerController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shell/AlbumPicker.h"
#include "ui/Hub.h"
#include "ui/ImageNamed.h"

namespace vq {

namespace {

constexpr const char* kHandInCameraIcon = "btn_camera";

platform::Guarded<std::shared_ptr<platform::PhotoLibrary>>& handInLibrary()
{
    static platform::Guarded<std::shared_ptr<platform::PhotoLibrary>> library;
    return library;
}

platform::Guarded<HomeworkHandIn::CameraFactory>& handInCamera()
{
    static platform::Guarded<HomeworkHandIn::CameraFactory> factory;
    return factory;
}

std::optional<FeatureControl> handInFeature()
{
    const auto modules = RightManagement::sharedRightManagement().moduleControl();
    if (!modules || !modules->mine)
        return std::nullopt;
    return modules->mine->home_activity_reply;
}

void showHandInDeletedPhotoAlert(const std::shared_ptr<platform::ui::ViewController>& screen)
{
    if (!screen)
        return;
    auto alert = platform::ui::AlertController::make(std::string(kTextDeletedPhoto), std::string());
    alert->addAction(platform::ui::AlertAction::make(kTextConfirmButton));
    screen->present(alert, true);
}

// What the picker hands back, in pick order: a taken photo as its picture alone; an album photo
// with its asset and the picture "完成" loaded, none for one that was deleted since it was listed.
// A photo still there that does not decode is left out (the parent is told so).
std::vector<PublishMedia> handInPickedItems(const platform::PhotoPickerController& picker, const platform::PhotoLibrary& library)
{
    std::vector<PublishMedia> items;
    const auto& assets = picker.assets();
    const auto& picks = picker.picks();
    const auto& images = picker.pickedImages();
    for (std::size_t i = 0; i < picks.size() && i < images.size(); ++i) {
        const auto& pick = picks[i];
        if (pick.taken) {
            items.push_back({pick.taken, std::nullopt});
            continue;
        }
        if (pick.item < 0 || std::size_t(pick.item) >= assets.size())
            continue;
        const auto& asset = assets[std::size_t(pick.item)];
        if (!images[i] && !library.isDeleted(asset))
            continue;
        items.push_back({images[i], asset});
    }
    return items;
}

void turnHandInOverlay(const std::shared_ptr<platform::ui::ProgressHUD>& hud, int type, const char* text)
{
    if (!hud)
        return;
    Hub::changeHubType(*hud, type);
    hud->setLabelText(text);
    hud->hide(true, kOverlayHideDelay);
}

}

void HomeworkHandIn::setPhotoLibrary(std::shared_ptr<platform::PhotoLibrary> library)
{
    handInLibrary().set(std::move(library));
}

void HomeworkHandIn::setCameraFactory(CameraFactory factory)
{
    handInCamera().set(std::move(factory));
}

std::shared_ptr<platform::PhotoLibrary> HomeworkHandIn::photoLibrary()
{
    if (auto library = handInLibrary().get())
        return library;
    return std::make_shared<platform::PhotoLibrary>();
}

void HomeworkHandIn::pickPhotos(const std::shared_ptr<platform::ui::ViewController>& screen, Picked picked)
{
    if (!screen || !StrategyRule::apply(handInFeature(), screen))
        return;
    auto library = photoLibrary();
    auto picker = std::make_shared<platform::PhotoPickerController>(library, kMaximumPhotos);
    picker->setShowsCameraItem(true, handInCamera().get());
    picker->setCameraItemImage(imageWithName(std::string(kHandInCameraIcon)));
    auto stack = platform::ui::NavigationController::make(picker);
    stack->loadViewIfNeeded();
    stack->navigationBar()->setBarTintColor(familyColor("#FAFAFA"));
    picker->setTitle(kTextCameraRoll);
    picker->loadViewIfNeeded();
    // The picker places its grid below the bars itself: on white, with no inset of its own.
    picker->view()->setBackgroundColor(platform::Color::white());
    if (const auto& grid = picker->collectionView())
        grid->setBackgroundColor(platform::Color::white());
    std::weak_ptr<platform::PhotoPickerController> weakPicker = picker;
    picker->onCancel = [weakPicker] {
        if (auto chooser = weakPicker.lock())
            chooser->dismiss(true);
    };
    picker->onDone = [weakPicker, library, picked = std::move(picked)](auto) {
        auto chooser = weakPicker.lock();
        if (!chooser)
            return;
        AlbumPicker::tellUnreadable(chooser->unreadableCount());
        auto items = handInPickedItems(*chooser, *library);
        // Every pick unreadable: the parent was told, and nothing is handed in.
        const bool nothingLeft = items.empty() && chooser->unreadableCount() > 0;
        chooser->dismiss(true, [items = std::move(items), picked, nothingLeft] {
            if (nothingLeft)
                return;
            if (!networkIsReachable()) {
                showNoNetworkAlert();
                return;
            }
            if (picked)
                picked(items);
        });
    };
    picker->navigationItem().setLeftBarButtonItem(
        platform::ui::BarButtonItem::withTitle(kCancelTitle, [weakPicker](platform::ui::BarButtonItem&) {
            if (auto chooser = weakPicker.lock())
                chooser->cancel();
        }));
    picker->navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
        kTextPickDone, [weakPicker](platform::ui::BarButtonItem&) {
            if (auto chooser = weakPicker.lock())
                chooser->done();
        }));
    screen->present(stack, true);
}

namespace {

bool everyPhotoThere(const std::vector<PublishMedia>& items, const std::shared_ptr<platform::ui::ViewController>& screen)
{
    for (const auto& item : items)
        if (!item.image) {
            showHandInDeletedPhotoAlert(screen);
            return false;
        }
    return true;
}

// The records of pictures all present, each reduced and measured as sent.
std::vector<FamilyActivePublishInterfaceImageModel> handInRecords(
    const std::vector<PublishMedia>& items, const PhotoRecordDefaults& defaults)
{
    std::vector<FamilyActivePublishInterfaceImageModel> records;
    for (const auto& item : items) {
        auto picked = pickedPhotoRecord(item, defaults);
        picked.record.photo = std::move(picked.reduced);
        records.push_back(std::move(picked.record));
    }
    return records;
}

}

std::optional<std::vector<FamilyActivePublishInterfaceImageModel>> HomeworkHandIn::transfomToImage(
    const std::vector<PublishMedia>& items, const std::shared_ptr<platform::ui::ViewController>& screen)
{
    if (!everyPhotoThere(items, screen))
        return std::nullopt;
    return handInRecords(items, PhotoRecordDefaults::at(platform::Date::now()));
}

void HomeworkHandIn::prepareImageRecords(const std::vector<PublishMedia>& items,
    const std::shared_ptr<platform::ui::ViewController>& screen, Prepared prepared)
{
    if (!everyPhotoThere(items, screen))
        return;
    platform::ui::ImageDecodeQueue::perform<std::vector<FamilyActivePublishInterfaceImageModel>>(
        [items, defaults = PhotoRecordDefaults::at(platform::Date::now())] { return handInRecords(items, defaults); },
        std::move(prepared));
}

FamilyActivePublishInterface HomeworkHandIn::publishInterface(const FamilyActiveModel& entry, bool syncToClass)
{
    FamilyActivePublishInterface interface;
    interface.init();
    interface.sync_to_moment = syncToClass ? kSyncToMomentOn : kSyncToMomentOff;
    interface.resource_type = kResourceTypePhotos;
    interface.activity_id = entry._id;
    return interface;
}

void HomeworkHandIn::send(FamilyActivePublishInterface interface, Sent sent)
{
    auto hud = Hub::showMessage(kFamilyTextSubmitting);
    // A message over the window, not a wall: back answers at once, the hand-in finishes without its screen.
    if (hud)
        hud->setUserInteractionEnabled(false);
    FamilyActiveBussiness::Success<RequestBaseResult> success = [hud, sent = std::move(sent)](const RequestBaseResult&) {
        turnHandInOverlay(hud, 0, kTextSubmitted);
        if (sent)
            sent();
    };
    FamilyActiveBussiness::Failure failure = [hud](const std::optional<std::string>&) {
        turnHandInOverlay(hud, 1, kTextSubmitFailed);
    };
    platform::dispatch::globalQueue().async(
        [interface = std::move(interface), success = std::move(success), failure = std::move(failure)]() mutable {
            FamilyActiveBussiness::sendFamilyActiveListToServerWithInterface(std::move(interface), success, failure);
            // The callbacks hold the overlay and the screen's steps: they are let go on the main loop.
            platform::dispatch::mainQueue().async([success = std::move(success), failure = std::move(failure)] {});
        });
}

}
