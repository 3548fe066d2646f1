/*
 * Passes image loads and prefetches to the platform's web image code with one shared set of
 * options, so both are tried again and ranked alike.
 */
#include "kit/QXWebCache.h"

#include "platform/ui/ImageViewWebCache.h"
#include "platform/ui/WebImageManager.h"

namespace vq {

namespace {

constexpr unsigned kOptions = platform::ui::WebImageManager::RetryFailed | platform::ui::WebImageManager::LowPriority;

}

void setImageURL(const std::shared_ptr<platform::ui::ImageView>& view, const std::string& url,
                 std::shared_ptr<const platform::Image> placeholder)
{
    platform::ui::setImageWithURL(view, url, std::move(placeholder), kOptions);
}

void setImageURLStr(const std::shared_ptr<platform::ui::ImageView>& view, const std::string& url,
                    std::shared_ptr<const platform::Image> placeholder)
{
    setImageURL(view, url, std::move(placeholder));
}

void downloadWithURL(const std::string& url)
{
    // An empty address is dropped here, while setImageURL hands one on to the loader unchanged.
    if (!url.empty())
        platform::ui::WebImageManager::sharedManager().prefetch(url, kOptions);
}

}
