#include "platform/ui/ImageViewWebCache.h"

#include "platform/graphics/Screen.h"

#include <map>

namespace platform::ui {

namespace {

// The load running for each view; entries leave when their load ends or is replaced.
std::map<const ImageView*, std::shared_ptr<WebImageOperation>>& runningLoads()
{
    static std::map<const ImageView*, std::shared_ptr<WebImageOperation>> loads;
    return loads;
}

// The pixels the view shows at the window's scale; before its first layout, as many as the screen's.
DecodeTarget decodeTargetOf(const ImageView& view)
{
    Size points = view.bounds().size;
    if (points.width <= 0 || points.height <= 0)
        points = Screen::main().size();
    const auto fit = view.contentMode() == ContentMode::ScaleAspectFit ? DecodeTarget::Fit::Within : DecodeTarget::Fit::Cover;
    return DecodeTarget::forView(points, Screen::main().scale(), fit);
}

}

void cancelCurrentImageLoad(const ImageView& view)
{
    auto& loads = runningLoads();
    const auto found = loads.find(&view);
    if (found == loads.end())
        return;
    found->second->cancel();
    loads.erase(found);
}

void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     std::shared_ptr<const Image> placeholder, unsigned options,
                     WebImageManager::Completed completed, WebImageManager::Progress progress,
                     WebImageManager& manager)
{
    if (!view)
        return;
    cancelCurrentImageLoad(*view);
    view->setImage(std::move(placeholder));
    std::weak_ptr<ImageView> weak = view;
    const ImageView* key = view.get();
    auto finished = std::make_shared<bool>(false);
    auto self = std::make_shared<std::weak_ptr<WebImageOperation>>();
    auto operation = manager.loadImage(url, options, decodeTargetOf(*view), std::move(progress),
        [weak, key, finished, self, completed = std::move(completed)](std::shared_ptr<const Image> image,
            const std::optional<HttpError>& error, ImageCache::CacheType type, const std::string& address) {
            *finished = true;
            auto& loads = runningLoads();
            // Another view may live at the same address by now: only our own entry leaves.
            const auto found = loads.find(key);
            if (found != loads.end() && found->second == self->lock())
                loads.erase(found);
            if (auto live = weak.lock(); live && image) {
                live->setImage(image);
                live->setNeedsLayout();
            }
            if (completed)
                completed(std::move(image), error, type, address);
        });
    // A memory hit has already finished.
    if (!*finished) {
        *self = operation;
        runningLoads()[key] = std::move(operation);
    }
}

}
