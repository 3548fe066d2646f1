/*
 * Takes homework photos from the picker to the server and keeps a record of the hand-in until its
 * outcome is known. Confirming in pickPhotos stores the record and puts its key in a single static
 * slot; the loaded pictures go to the caller's block, are turned into image records, and send
 * takes the key out of the slot. Steps that give up on the way empty the slot and drop the record.
 * Records left by an earlier session come back through offerUnsent, which passes their own keys
 * along and leaves the slot alone.
 */
#include "classcircle/familyactive/HomeworkHandIn.h"

#include "classcircle/PickedPhotoRecord.h"
#include "classcircle/familyactive/FamilyActiveBussiness.h"
#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/Keys.h"
#include "classcircle/familyactive/UnsentHandIns.h"
#include "core/Keys.h"
#include "core/config/RightManagement.h"
#include "core/config/StrategyRule.h"
#include "core/net/RequestMethod.h"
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
#include "kit/Hub.h"
#include "kit/ImageNamed.h"

#include <algorithm>
#include <map>
#include <utility>

namespace vq {

namespace {

constexpr const char* kHandInCameraIcon = "btn_camera";

// A static inside a function is built at its first use, so setting it does not depend on the order
// in which the program's globals are built.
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

// Gives nothing when the module settings, or their part for `mine`, are absent; StrategyRule then
// decides on an empty value.
std::optional<FeatureControl> handInFeature()
{
    const auto modules = RightManagement::sharedRightManagement().moduleControl();
    if (!modules || !modules->mine)
        return std::nullopt;
    return modules->mine->home_activity_reply;
}

void showHandInDeletedPhotoAlert(const std::shared_ptr<platform::ui::ViewController>& screen)
{
    // The screen may have closed while pictures were loading; the alert is then dropped.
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
    // Picks and pictures belong together by index, so the loop stops at the shorter list.
    for (std::size_t i = 0; i < picks.size() && i < images.size(); ++i) {
        const auto& pick = picks[i];
        if (pick.taken) {
            items.push_back({pick.taken, std::nullopt});
            continue;
        }
        // An album pick is an index into the picker's assets; one outside the list is skipped.
        if (pick.item < 0 || std::size_t(pick.item) >= assets.size())
            continue;
        const auto& asset = assets[std::size_t(pick.item)];
        // A missing picture has two meanings. If the photo still exists it could not be read, and
        // the rest goes on without it. If it was deleted, the item is kept with an empty picture,
        // which everyPhotoThere later takes as the sign to stop the whole hand-in.
        if (!images[i] && !library.isDeleted(asset))
            continue;
        items.push_back({images[i], asset});
    }
    return items;
}

// The hand-in confirmed last and not yet sent or told failed (main thread): one at a time, as
// the picker, its conversion and the send's overlay run one after the other.
std::optional<std::string>& confirmedHandIn()
{
    static std::optional<std::string> key;
    return key;
}

void forgetConfirmedHandIn()
{
    // The slot is emptied before the record is dropped, so a further call finds nothing to do.
    if (auto key = std::exchange(confirmedHandIn(), std::nullopt))
        UnsentHandIns::forget(*key);
}

// What the picker's 完成 confirms, before any picture is loaded: the album photos by their
// assets, the taken ones as pictures.
std::vector<PublishMedia> confirmedItems(const platform::PhotoPickerController& picker)
{
    // Album items have no picture yet, as this runs before loading; the asset is what lets the
    // photo be found again in a later session.
    std::vector<PublishMedia> items;
    const auto& assets = picker.assets();
    for (const auto& pick : picker.picks()) {
        if (pick.taken)
            items.push_back({pick.taken, std::nullopt});
        else if (pick.item >= 0 && std::size_t(pick.item) < assets.size())
            items.push_back({nullptr, assets[std::size_t(pick.item)]});
    }
    return items;
}

void turnHandInOverlay(const std::shared_ptr<platform::ui::ProgressHUD>& hud, int type, const char* text)
{
    // The overlay may be absent, in which case the outcome is not shown.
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
    // A library set from outside is shared by all callers; without one, a new default library is
    // made for each call.
    if (auto library = handInLibrary().get())
        return library;
    return std::make_shared<platform::PhotoLibrary>();
}

void HomeworkHandIn::pickPhotos(const std::shared_ptr<platform::ui::ViewController>& screen,
                                const FamilyActivePublishInterface& handIn, Picked picked)
{
    // When this returns early, the `picked` block is not called at all.
    if (!screen || !StrategyRule::apply(handInFeature(), screen))
        return;
    // Used by the picker and again in onDone, so the check for deleted photos asks the same
    // library the photos were listed from.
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
    // The handlers below are stored in the picker or its bar items; strong pointers in them would
    // keep the picker alive after it is closed.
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
        // Collected before the dismissal, while the picker is still held; the block below owns the
        // list and does not need the picker.
        auto items = handInPickedItems(*chooser, *library);
        // Every pick unreadable: the parent was told, and nothing is handed in.
        const bool nothingLeft = items.empty() && chooser->unreadableCount() > 0;
        // The rest waits for the picker to be gone, so that an alert or whatever the block
        // presents does not meet a screen still being dismissed.
        chooser->dismiss(true, [items = std::move(items), picked, nothingLeft] {
            if (nothingLeft) {
                // The record was stored at the tap, so it has to go on this path too, or the same
                // hand-in would be offered again later.
                forgetConfirmedHandIn();
                return;
            }
            if (!networkIsReachable()) {
                // Without a network the hand-in ends here: the parent sees the alert, and the
                // record is not left for a later offer.
                forgetConfirmedHandIn();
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
        kTextPickDone, [weakPicker, handIn, album = library->albumPath()](platform::ui::BarButtonItem&) {
            auto chooser = weakPicker.lock();
            if (!chooser)
                return;
            // Kept from the tap on: the pictures load after it, and the session may end meanwhile.
            forgetConfirmedHandIn();
            // Stored before done() starts loading, with the activity and sync choice given to
            // pickPhotos and the album's path, so that the photos can be looked up again. The
            // previous key is dropped first because the slot holds one.
            confirmedHandIn() = UnsentHandIns::keep(handIn, confirmedItems(*chooser), album);
            chooser->done();
        }));
    screen->present(stack, true);
}

namespace {

bool everyPhotoThere(const std::vector<PublishMedia>& items, const std::shared_ptr<platform::ui::ViewController>& screen)
{
    // One missing picture stops the whole hand-in: of three photos with the second deleted, none
    // is sent, and the record is dropped with the alert.
    for (const auto& item : items)
        if (!item.image) {
            forgetConfirmedHandIn();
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
        // The reduced picture becomes the one that is uploaded, in place of any the record held.
        picked.record.photo = std::move(picked.reduced);
        records.push_back(std::move(picked.record));
    }
    return records;
}

}

// Does the reduction on the calling thread and returns nothing if a picture is missing.
// prepareImageRecords is the variant that leaves this work to the decode queue.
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
    // Checked before queueing, since the alert belongs on the main thread. `prepared` is not
    // called in this case.
    if (!everyPhotoThere(items, screen))
        return;
    // The defaults are taken when the work is queued, so all records are based on the moment of
    // the call, however long the queue is.
    platform::dispatch::workThenReply<std::vector<FamilyActivePublishInterfaceImageModel>>(platform::ui::ImageDecodeQueue::shared(),
        [items, defaults = PhotoRecordDefaults::at(platform::Date::now())] { return handInRecords(items, defaults); },
        std::move(prepared));
}

FamilyActivePublishInterface HomeworkHandIn::publishInterface(const FamilyActiveModel& entry, bool syncToClass)
{
    FamilyActivePublishInterface interface;
    interface.init();
    // The switch travels as one of two constants; the pictures are not set here and have to be
    // added before sending.
    interface.sync_to_moment = syncToClass ? kSyncToMomentOn : kSyncToMomentOff;
    interface.resource_type = kResourceTypePhotos;
    interface.activity_id = entry._id;
    return interface;
}

void HomeworkHandIn::send(FamilyActivePublishInterface interface, Sent sent)
{
    // Taking the key out of the slot ties it to this upload. Were it left there, confirming
    // another hand-in meanwhile would drop the record of this one before its outcome is known.
    sendKeeping(std::move(interface), std::exchange(confirmedHandIn(), std::nullopt), std::move(sent));
}

// Shared by new and resumed hand-ins. `kept` may be empty, and then there is no record to drop at
// the end.
void HomeworkHandIn::sendKeeping(FamilyActivePublishInterface interface, std::optional<std::string> kept, Sent sent)
{
    auto hud = Hub::showMessage(kFamilyTextSubmitting);
    // A message over the window, not a wall: back answers at once, the hand-in finishes without its screen.
    if (hud)
        hud->setUserInteractionEnabled(false);
    // The server has it, or the parent is told it failed: either way it is no longer kept. Only a
    // session that ends first, when neither runs, leaves it for the next launch.
    FamilyActiveBussiness::Success<RequestBaseResult> success = [hud, kept, sent = std::move(sent)](const RequestBaseResult&) {
        if (kept)
            UnsentHandIns::forget(*kept);
        turnHandInOverlay(hud, 0, kTextSubmitted);
        if (sent)
            sent();
    };
    // A failure drops the record as well and does not call `sent`, so a caller cannot take that
    // block as a sign that sending has merely ended.
    FamilyActiveBussiness::Failure failure = [hud, kept](const std::optional<std::string>&) {
        if (kept)
            UnsentHandIns::forget(*kept);
        turnHandInOverlay(hud, 1, kTextSubmitFailed);
    };
    // The interface is moved out when the closure runs, so the closure must not be run twice;
    // success and failure are copied and stay usable.
    RequestMethod::uploadOffMain(
        [interface = std::move(interface), success = std::move(success), failure = std::move(failure)]() mutable {
            FamilyActiveBussiness::sendFamilyActiveListToServerWithInterface(std::move(interface), success, failure);
        });
}

}

namespace vq {

void HomeworkHandIn::offerUnsent(const std::shared_ptr<platform::ui::ViewController>& screen)
{
    auto kept = UnsentHandIns::kept();
    // Without a screen the records are left untouched and can be offered another time.
    if (!screen || kept.empty())
        return;
    // A hand-in the server took while its reply was lost at the end is not sent again: each
    // activity's entry is asked first and compared with the one stored before the hand-in, and
    // one that holds it lets it go unseen. Without an answer it is offered, as it would have been.
    auto found = std::make_shared<std::vector<std::optional<UnsentHandIns::HandIn>>>(kept.size());
    // Counts the answers still to come, whether success or failure. With three kept hand-ins the
    // offer is made at the third answer, and the slots in `found`, filled by index, keep their
    // order whichever answer comes first.
    auto left = std::make_shared<std::size_t>(kept.size());
    std::weak_ptr<platform::ui::ViewController> weak = screen;
    // Read before the first request goes out, so that the comparison uses the entries as they were
    // stored until now.
    const auto stored = FamilyActiveBussiness::getFamilyActiveListFromDBWith(std::nullopt);
    const auto storedEntry = [&stored](const std::optional<std::string>& id) -> std::optional<FamilyActiveModel> {
        // A hand-in without an activity id matches no stored entry, even one that lacks an id
        // itself.
        const auto entry = std::find_if(stored.begin(), stored.end(), [&](const FamilyActiveModel& one) { return id && one._id == id; });
        return entry == stored.end() ? std::nullopt : std::optional<FamilyActiveModel>(*entry);
    };
    const auto answered = [found, left, weak] {
        if (--*left > 0)
            return;
        std::vector<UnsentHandIns::HandIn> unsent;
        for (auto& handIn : *found)
            if (handIn)
                unsent.push_back(std::move(*handIn));
        // If the screen has closed meanwhile, nothing is shown and the records stay stored. The
        // same holds when the list is empty, where there is nothing left to offer.
        if (auto shown = weak.lock(); shown && !unsent.empty())
            offer(shown, std::move(unsent));
    };
    for (std::size_t i = 0; i < kept.size(); ++i) {
        FamilyActiveDetailInterface asked;
        asked.init();
        asked.activity_id = kept[i].interface.activity_id;
        // The hand-in and its stored entry are copied into the handlers, because the local lists
        // are gone by the time a late answer arrives.
        FamilyActiveBussiness::getFamilyActiveDetailToServerWithInterface(asked,
            [found, i, handIn = kept[i], seen = storedEntry(kept[i].interface.activity_id), answered](
                const std::optional<FamilyActiveModel>& entry) {
                // An answer without an entry proves nothing, so the hand-in is offered as if the
                // request had failed.
                if (entry && UnsentHandIns::isOnServer(handIn, *entry, seen))
                    UnsentHandIns::forget(handIn.key);
                else
                    (*found)[i] = handIn;
                // Has to come after the slot is filled, as the last call reads all slots.
                answered();
            },
            [found, i, handIn = kept[i], answered](const std::optional<std::string>&) {
                (*found)[i] = handIn;
                answered();
            });
    }
}

void HomeworkHandIn::offer(const std::shared_ptr<platform::ui::ViewController>& screen, std::vector<UnsentHandIns::HandIn> kept)
{
    std::size_t photos = 0;
    for (const auto& handIn : kept)
        photos += handIn.photos.size();
    // One hand-in is described by its photos alone, several by both numbers: two with 3 and 4
    // photos give 2份 and a total of 7张.
    const std::string message = kept.size() == 1
        ? "上次有一份作业（" + std::to_string(photos) + "张照片）没有提交完成"
        : "上次有" + std::to_string(kept.size()) + "份作业（共" + std::to_string(photos) + "张照片）没有提交完成";
    auto alert = platform::ui::AlertController::make(std::string(kTextUnsentHandIn), message);
    // Declining drops the records of all offered hand-ins, so they are not offered again.
    alert->addAction(platform::ui::AlertAction::make(kTextDropUnsentHandIn, platform::ui::AlertAction::Style::Cancel,
        [kept](platform::ui::AlertAction&) {
            for (const auto& handIn : kept)
                UnsentHandIns::forget(handIn.key);
        }));
    std::weak_ptr<platform::ui::ViewController> weak = screen;
    alert->addAction(platform::ui::AlertAction::make(kTextSendUnsentHandIn, platform::ui::AlertAction::Style::Default,
        [kept, weak](platform::ui::AlertAction&) {
            // The hand-ins are loaded and sent separately, each with its own list and counter, so
            // a deleted photo in one does not hold back the others.
            for (const auto& handIn : kept) {
                // Each photo from its album (a taken one from beside the record), loaded off the main thread.
                std::map<std::filesystem::path, std::vector<std::size_t>> byAlbum;
                // Grouped because a library is opened for one album path. Photos from albums A, B,
                // A give A the indices 0 and 2 and B the index 1; the indices later put the
                // pictures back in their original order.
                for (std::size_t i = 0; i < handIn.photos.size(); ++i)
                    byAlbum[handIn.photos[i].album].push_back(i);
                auto items = std::make_shared<std::vector<PublishMedia>>(handIn.photos.size());
                // Counts albums, not photos, as the pictures arrive in one batch per album.
                auto left = std::make_shared<std::size_t>(byAlbum.size());
                const auto loaded = [items, left, handIn, weak] {
                    // The screen may be gone by now; it is needed only for the alert, and the
                    // hand-in is sent without it.
                    if (--*left == 0)
                        HomeworkHandIn::sendKept(handIn.key, handIn.interface, std::move(*items), weak.lock());
                };
                for (const auto& [album, indices] : byAlbum) {
                    platform::PhotoLibrary library(album);
                    std::vector<platform::PhotoAsset> assets;
                    std::vector<std::size_t> found;
                    for (std::size_t i : indices) {
                        // A photo no longer found leaves its item without a picture, which
                        // sendKept recognises.
                        if (auto asset = library.asset(handIn.photos[i].id)) {
                            (*items)[i].asset = *asset;
                            assets.push_back(*asset);
                            found.push_back(i);
                        }
                    }
                    if (assets.empty()) {
                        // An album with nothing to load still has to be counted; otherwise the
                        // counter would not reach zero and the pictures from other albums would
                        // wait for ever.
                        loaded();
                        continue;
                    }
                    library.loadImages(assets, platform::PhotoLibrary::pickTarget(),
                        [items, found, loaded](std::vector<std::shared_ptr<const platform::Image>> images) {
                            // Pictures are matched to `found`, not to the photo list: with `found`
                            // holding 0 and 2, the second picture goes to item 2. Any that did not
                            // arrive stay empty.
                            for (std::size_t k = 0; k < found.size() && k < images.size(); ++k)
                                (*items)[found[k]].image = images[k];
                            loaded();
                        });
                }
            }
        }));
    screen->present(alert, true);
}

void HomeworkHandIn::sendKept(std::string key, FamilyActivePublishInterface interface, std::vector<PublishMedia> items,
                              const std::shared_ptr<platform::ui::ViewController>& screen)
{
    interface.init();
    // A photo gone from its album since: the parent is told, as at the first try.
    if (std::any_of(items.begin(), items.end(), [](const PublishMedia& item) { return !item.image; })) {
        // Dropped before the alert, so the incomplete hand-in does not come back at the next
        // offer.
        UnsentHandIns::forget(key);
        showHandInDeletedPhotoAlert(screen);
        return;
    }
    // The reduction runs on the decode queue; the key and the interface wait in the reply, which
    // adds the finished records and sends.
    platform::dispatch::workThenReply<std::vector<FamilyActivePublishInterfaceImageModel>>(platform::ui::ImageDecodeQueue::shared(),
        [items = std::move(items), defaults = PhotoRecordDefaults::at(platform::Date::now())] { return handInRecords(items, defaults); },
        [key = std::move(key), interface = std::move(interface)](std::vector<FamilyActivePublishInterfaceImageModel> images) mutable {
            interface.images = std::move(images);
            // Passes its own key instead of going through send, which would take the key of a
            // hand-in confirmed in the meantime. There is no block to call afterwards.
            HomeworkHandIn::sendKeeping(std::move(interface), std::move(key), nullptr);
        });
}

}
