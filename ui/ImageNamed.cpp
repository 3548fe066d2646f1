#include "ui/ImageNamed.h"

#include "platform/foundation/Bundle.h"
#include "ui/BgColorManager.h"

namespace vq {

std::shared_ptr<const platform::Image> bundleImageNamed(const std::string& name)
{
    if (name.empty())
        return nullptr;
    const auto& bundle = platform::Bundle::mainBundle();
    for (const auto& [suffix, type] : {std::pair{"@2x", "png"}, {"@3x", "png"}, {"", "png"}, {"", "jpg"}}) {
        if (const auto path = bundle.pathForResource(name + suffix, type)) {
            if (auto image = platform::Image::fromFile(path->string()))
                return image;
        }
    }
    return nullptr;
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
