#include "ui/ImageNamed.h"

#include "platform/foundation/Bundle.h"
#include "ui/BgColorManager.h"

#include <map>
#include <mutex>

namespace vq {

namespace {

std::shared_ptr<const platform::Image> decodeBundleImage(const std::string& name)
{
    const auto& bundle = platform::Bundle::mainBundle();
    for (const auto& [suffix, type] : {std::pair{"@2x", "png"}, {"@3x", "png"}, {"", "png"}, {"", "jpg"}}) {
        if (const auto path = bundle.pathForResource(name + suffix, type)) {
            if (auto image = platform::Image::fromFile(path->string()))
                return image;
        }
    }
    return nullptr;
}

}

std::shared_ptr<const platform::Image> bundleImageNamed(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // Images are immutable: every cell showing a placeholder or an icon shares one decoded copy
    // while any of them holds it, and nothing is kept once none does.
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const platform::Image>> shared;
    {
        std::lock_guard lock(mutex);
        if (auto found = shared.find(name); found != shared.end()) {
            if (auto image = found->second.lock())
                return image;
        }
    }
    auto image = decodeBundleImage(name);
    if (image) {
        std::lock_guard lock(mutex);
        shared[name] = image;
    }
    return image;
}

std::shared_ptr<const platform::Image> imageWithName(const std::optional<std::string>& name)
{
    if (name) {
        if (auto image = bundleImageNamed(*name))
            return image;
    }
    return BgColorManager::sharedBgColor().getBgImage(name);
}

}
