#pragma once

#include "platform/devices/PhotoLibrary.h"
#include "platform/devices/PhotoPickerController.h"
#include "platform/devices/PickedPhotos.h"
#include "platform/ui/ViewController.h"
#include "shell/PublishMedia.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace vq {

// The album road of a post: the multi-photo picker in its own navigation stack (bar tinted
// "#FAFAFA", "取消" closes it, "完成" reports the choice). The tab bar's publish button and the
// publish page's add cell both take their photos this way.
class AlbumPicker {
public:
    using LibraryFactory = std::function<std::shared_ptr<platform::PhotoLibrary>()>;
    // Runs on "完成" with the picker still on screen; the caller closes it.
    using Done = std::function<void(platform::PhotoPickerController&, const platform::PhotoLibrary&)>;

    // The album the pickers read (the machine's unless set; empty resets).
    static void setLibraryFactory(LibraryFactory factory);
    static std::shared_ptr<platform::PhotoLibrary> library();

    // Runs on "完成" in the same turn, the chosen photos still being prepared; the caller closes
    // the picker and shows them as they come (and tells the parent of unreadable ones).
    using Picked = std::function<void(platform::PhotoPickerController&, std::shared_ptr<platform::PickedPhotos>)>;

    // Presents the picker over `from` for at most `maximum` photos; nothing when there is no album.
    static std::shared_ptr<platform::PhotoPickerController> present(
        const std::shared_ptr<platform::ui::ViewController>& from, int maximum, Done done);
    // The same picker, handing its photos on at "完成" without waiting for them.
    static std::shared_ptr<platform::PhotoPickerController> presentHandingOnAtOnce(
        const std::shared_ptr<platform::ui::ViewController>& from, int maximum, Picked picked);

    // Tells the parent that `count` picked photos do not decode and were left out ("有1张照片无法
    // 读取，已略过"), over the key window; nothing for none.
    static void tellUnreadable(int count);

    // The picked album photos with the pictures "完成" loaded, in picking order, at most `limit`;
    // a photo deleted while the picker was open is left out rather than handed on empty.
    static std::vector<PublishMedia> pickedMedia(const platform::PhotoPickerController& picker, std::size_t limit);
    // The picked album photos while they are prepared, in picking order, at most `limit`: each
    // waiting for its picture (PublishMedia::preparing) or with it; one deleted already is left out.
    static std::vector<PublishMedia> preparingMedia(const std::shared_ptr<platform::PickedPhotos>& picked, std::size_t limit);
};

}
