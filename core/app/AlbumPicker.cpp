/*
 * Presents a photo picker in its own navigation stack and turns the finished selection into media
 * for publishing. The library comes from a replaceable factory guarded by a mutex, or is a default
 * one when no factory is set. The same library object feeds the picker and is handed to the
 * completion callback, where full images can be read from it by the picker's asset indexes.
 */
#include "core/app/AlbumPicker.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ui/ColorHex.h"

#include <mutex>

namespace vq {

namespace {

constexpr const char* kAlbumCancel = "取消";
constexpr const char* kAlbumDone = "完成";

std::mutex& albumFactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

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
    // The factory runs while the lock is held, so it must not call back into library() or
    // setLibraryFactory(): the mutex is not recursive and the thread would block on itself.
    return albumFactory() ? albumFactory()() : std::make_shared<platform::PhotoLibrary>();
}

std::shared_ptr<platform::PhotoPickerController> AlbumPicker::present(
    const std::shared_ptr<platform::ui::ViewController>& from, int maximum, Done done)
{
    auto album = library();
    // A factory may return null; then nothing is presented and the caller gets null, as it does
    // without a presenting screen.
    if (!from || !album)
        return nullptr;
    auto picker = std::make_shared<platform::PhotoPickerController>(album, maximum);
    auto stack = platform::ui::NavigationController::make(picker);
    stack->loadViewIfNeeded();
    stack->navigationBar()->setBarTintColor(colorWithHexString("#FAFAFA"));
    // The picker stores the callbacks built below, so they hold it weakly; a strong capture would
    // make it own itself.
    std::weak_ptr<platform::PhotoPickerController> weakPicker = picker;
    auto cancel = [weakPicker] {
        if (auto chooser = weakPicker.lock())
            chooser->dismiss(true);
    };
    // The album is captured strongly, so the library is still there when the selection is handed
    // over.
    picker->onDone = [weakPicker, album, done = std::move(done)](auto) {
        auto chooser = weakPicker.lock();
        if (chooser && done)
            done(*chooser, *album);
    };
    picker->onCancel = cancel;
    picker->navigationItem().setLeftBarButtonItem(
        platform::ui::BarButtonItem::withTitle(kAlbumCancel, [cancel](platform::ui::BarButtonItem&) { cancel(); }));
    picker->navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withTitle(
        kAlbumDone, [weakPicker](platform::ui::BarButtonItem&) {
            if (auto chooser = weakPicker.lock())
                chooser->done();
        }));
    from->present(stack, true);
    return picker;
}

std::vector<PublishMedia> AlbumPicker::pickedMedia(const platform::PhotoPickerController& picker,
                                                   const platform::PhotoLibrary& library, std::size_t limit)
{
    std::vector<PublishMedia> media;
    const auto& assets = picker.assets();
    for (int item : picker.selectedItems()) {
        // The limit counts images actually loaded, not items looked at. With limit 2, five assets
        // and selection 4, 9, 1, index 9 is skipped and items 4 and 1 are both returned, in
        // selection order.
        if (media.size() >= limit)
            break;
        if (item < 0 || std::size_t(item) >= assets.size())
            continue;
        if (auto image = library.fullImage(assets[std::size_t(item)]))
            media.push_back({image, assets[std::size_t(item)]});
    }
    return media;
}

}
