#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "classcircle/familyactive/FamilyActivePublishInterface.h"
#include "classcircle/familyactive/UnsentHandIns.h"
#include "platform/devices/CameraController.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/ui/ViewController.h"
#include "shell/PublishMedia.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The hand-in road of the list and of the detail screen: the rights check of
// `home_activity_reply`, the photo picker, the photo conversion and the send with its overlay.
// Only what follows a successful send differs between the two screens. Main thread.
class HomeworkHandIn {
public:
    static constexpr int kMaximumPhotos = 9;
    using Picked = std::function<void(std::vector<PublishMedia> items)>;
    using Sent = std::function<void()>;
    using CameraFactory = std::function<std::shared_ptr<platform::CameraController>()>;

    // The feature's strategy, if it has one, shows its alert; otherwise the picker opens over the
    // screen, its camera item first. With a selection: `picked` when the network is up, else the
    // no-network alert. From 完成 on, the hand-in (`handIn`'s activity and switch, with the
    // photos picked) is kept (UnsentHandIns) until `send` ends or the parent is told it did not go.
    static void pickPhotos(const std::shared_ptr<platform::ui::ViewController>& screen,
                           const FamilyActivePublishInterface& handIn, Picked picked);

    // One image record per item, in order, each reduced to fit 640 x 640. An item without a
    // picture (an album photo deleted meanwhile) stops it: its alert shows over the screen and
    // nothing comes back.
    static std::optional<std::vector<FamilyActivePublishInterfaceImageModel>> transfomToImage(
        const std::vector<PublishMedia>& items, const std::shared_ptr<platform::ui::ViewController>& screen);
    // The same records made on the picture workers, so nine phone photos do not hold the window:
    // `prepared` gets them on the main run loop. A deleted photo's alert shows at once instead.
    using Prepared = std::function<void(std::vector<FamilyActivePublishInterfaceImageModel>)>;
    static void prepareImageRecords(const std::vector<PublishMedia>& items,
        const std::shared_ptr<platform::ui::ViewController>& screen, Prepared prepared);

    // The hand-in's parameters for the entry and the switch.
    static FamilyActivePublishInterface publishInterface(const FamilyActiveModel& entry, bool syncToClass);

    // "正在提交", the send on a global queue, then "已提交成功" and `sent`, or "提交失败，再试一次！".
    // Either way the hand-in confirmed last is no longer kept; a session that ends first leaves it.
    // The overlay takes no touches: the screen's back answers while it shows.
    static void send(FamilyActivePublishInterface interface, Sent sent);

    // The hand-ins an earlier session left unsent: an alert over the screen names them, and one
    // tap on "重新提交" sends them again ("放弃" lets them go). One the server's entry of its
    // activity already holds (taken, its reply lost at the end) is let go without a word.
    static void offerUnsent(const std::shared_ptr<platform::ui::ViewController>& screen);

    // Album photos come from this library (tests give their own); none: the sandbox's album.
    static void setPhotoLibrary(std::shared_ptr<platform::PhotoLibrary> library);
    // The picker's camera comes from this factory (tests give their own); empty: the machine's.
    static void setCameraFactory(CameraFactory factory);

private:
    static std::shared_ptr<platform::PhotoLibrary> photoLibrary();
    static void offer(const std::shared_ptr<platform::ui::ViewController>& screen, std::vector<UnsentHandIns::HandIn> kept);
    static void sendKeeping(FamilyActivePublishInterface interface, std::optional<std::string> kept, Sent sent);
    static void sendKept(std::string key, FamilyActivePublishInterface interface, std::vector<PublishMedia> items,
                         const std::shared_ptr<platform::ui::ViewController>& screen);
};

}
