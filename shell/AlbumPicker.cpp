/*
 * Puts a photo picker on screen in its own navigation stack and turns what was picked into media
 * for a post. Both ways of presenting share presentPicker, which wires the bar buttons and lets
 * the caller's `finish` install the handler for "完成" before the picker appears. One way reports
 * through onDone and then announces unreadable photos; the other passes on photos that may still
 * be in preparation. pickedMedia and preparingMedia are the matching conversions. The library
 * comes from a replaceable factory kept behind a mutex.
 */
#include "shell/AlbumPicker.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "kit/ColorHex.h"
#include "kit/Hub.h"

#include <mutex>
#include <string>

namespace vq {

namespace {

constexpr const char* kAlbumCancel = "取消";
constexpr const char* kAlbumDone = "完成";
constexpr double kUnreadableToastSeconds = 2;

// A function-local static is built at first use, so it is ready even for a call made during static
// initialization.
std::mutex& albumFactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Touch the returned reference only with albumFactoryMutex() held.
AlbumPicker::LibraryFactory& albumFactory()
{
    static AlbumPicker::LibraryFactory factory;
    return factory;
}

}

void AlbumPicker::setLibraryFactory(LibraryFactory factory)
{
    std::lock_guard lock(albumFactoryMutex());
    albumFactory() = std::move(factory);
}

std::shared_ptr<platform::PhotoLibrary> AlbumPicker::library()
{
    std::lock_guard lock(albumFactoryMutex());
    // The factory runs with the mutex held, and the mutex is not recursive: a factory must not
    // call library() or setLibraryFactory() itself. It may return null, in which case
    // presentPicker shows nothing.
    return albumFactory() ? albumFactory()() : std::make_shared<platform::PhotoLibrary>();
}

namespace {

// The picker in its own stack over `from`, "取消" and "完成" in its bar; `finish` sets what "完成" leads to.
std::shared_ptr<platform::PhotoPickerController> presentPicker(const std::shared_ptr<platform::ui::ViewController>& from,
    int maximum, const std::function<void(platform::PhotoPickerController&, const std::shared_ptr<platform::PhotoLibrary>&)>& finish)
{
    auto album = AlbumPicker::library();
    if (!from || !album)
        return nullptr;
    auto picker = std::make_shared<platform::PhotoPickerController>(album, maximum);
    auto stack = platform::ui::NavigationController::make(picker);
    stack->loadViewIfNeeded();
    stack->navigationBar()->setBarTintColor(colorWithHexString("#FAFAFA"));
    // The picker owns these callbacks, so they hold it weakly; a strong pointer would form a cycle
    // and keep it alive for good.
    std::weak_ptr<platform::PhotoPickerController> weakPicker = picker;
    picker->onCancel = [weakPicker] {
        if (auto chooser = weakPicker.lock())
            chooser->dismiss(true);
    };
    // Runs before this function returns, which lets callers capture their own parameters by
    // reference in `finish`.
    finish(*picker, album);
    picker->navigationItem().setLeftBarButtonItem(
        platform::ui::BarButtonItem::withTitle(kAlbumCancel, [weakPicker](platform::ui::BarButtonItem&) {
            if (auto chooser = weakPicker.lock())
                chooser->cancel();
        }));
    picker->navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
        kAlbumDone, [weakPicker](platform::ui::BarButtonItem&) {
            if (auto chooser = weakPicker.lock())
                chooser->done();
        }));
    from->present(stack, true);
    return picker;
}

}

std::shared_ptr<platform::PhotoPickerController> AlbumPicker::present(
    const std::shared_ptr<platform::ui::ViewController>& from, int maximum, Done done)
{
    // `done` is captured by reference and moved into the handler while present() is still running.
    // If presentPicker gives up early, `done` is dropped without being called.
    return presentPicker(from, maximum, [&done](platform::PhotoPickerController& picker, const std::shared_ptr<platform::PhotoLibrary>& album) {
        std::weak_ptr<platform::PhotoPickerController> weakPicker =
            std::static_pointer_cast<platform::PhotoPickerController>(picker.shared_from_this());
        // Holding `album` strongly keeps the library alive for as long as the handler, which
        // passes it on by reference.
        picker.onDone = [weakPicker, album, done = std::move(done)](auto) {
            auto chooser = weakPicker.lock();
            if (!chooser)
                return;
            tellUnreadable(chooser->unreadableCount());
            if (done)
                done(*chooser, *album);
        };
    });
}

std::shared_ptr<platform::PhotoPickerController> AlbumPicker::presentHandingOnAtOnce(
    const std::shared_ptr<platform::ui::ViewController>& from, int maximum, Picked picked)
{
    return presentPicker(from, maximum, [&picked](platform::PhotoPickerController& picker, const std::shared_ptr<platform::PhotoLibrary>&) {
        std::weak_ptr<platform::PhotoPickerController> weakPicker =
            std::static_pointer_cast<platform::PhotoPickerController>(picker.shared_from_this());
        // No unreadable count is told here, as photos may still be loading; that is left to the
        // receiver.
        picker.onPicked = [weakPicker, picked = std::move(picked)](std::shared_ptr<platform::PickedPhotos> photos) {
            auto chooser = weakPicker.lock();
            if (chooser && picked)
                picked(*chooser, std::move(photos));
        };
    });
}

void AlbumPicker::tellUnreadable(int count)
{
    if (count <= 0)
        return;
    Hub::showMessageWithNoneIcon("有" + std::to_string(count) + "张照片无法读取，已略过", kUnreadableToastSeconds);
}

std::vector<PublishMedia> AlbumPicker::pickedMedia(const platform::PhotoPickerController& picker, std::size_t limit)
{
    std::vector<PublishMedia> media;
    const auto& assets = picker.assets();
    const auto& picks = picker.picks();
    const auto& images = picker.pickedImages();
    // `picks` and `images` run in parallel, while a pick's `item` is an index into `assets`.
    // Skipped picks do not use up the limit: with limit 2, items 3, 7 and 5, and no image for 7,
    // the result holds 3 and 5.
    for (std::size_t i = 0; i < picks.size() && i < images.size(); ++i) {
        if (media.size() >= limit)
            break;
        const int item = picks[i].item;
        if (picks[i].taken || item < 0 || std::size_t(item) >= assets.size())
            continue;
        if (images[i])
            media.push_back({images[i], assets[std::size_t(item)]});
    }
    return media;
}

std::vector<PublishMedia> AlbumPicker::preparingMedia(const std::shared_ptr<platform::PickedPhotos>& picked, std::size_t limit)
{
    std::vector<PublishMedia> media;
    if (!picked)
        return media;
    const auto& photos = picked->photos();
    for (std::size_t i = 0; i < photos.size() && media.size() < limit; ++i) {
        const auto& photo = photos[i];
        if (!photo.asset || photo.state == platform::PickedPhotos::State::Gone || photo.state == platform::PickedPhotos::State::Unreadable)
            continue;
        // The index is the place in `photos`, not in `media`. If photo 0 is Gone and photo 1 is
        // Preparing, the first entry carries index 1, along with `picked` so it can find its
        // picture later. A photo no longer in preparation gets a null pointer instead.
        media.push_back({photo.image, photo.asset, photo.state == platform::PickedPhotos::State::Preparing ? picked : nullptr, i});
    }
    return media;
}

}
